import moment from 'moment';
import { describe, expect, it } from 'vitest';
import { buildChart, buildChartInSlices, mergeDates, rangeFor } from '../../../src/views/logic/chartData.js';
import { bucketCount, keptIndices, pointLimit } from '../../../src/views/logic/chartReduce.js';

const format = (date, pattern) => moment(date).format(pattern);
const START = Date.parse('2026-11-01T00:00:00Z');
const at = (i) => new Date(START + i * 300000).toISOString();

// A month at one-minute steps with a fixed pseudo-random walk, one spike and one dip.
function month(count, salt) {
  let x = salt;
  return Array.from({ length: count }, (_, i) => {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    return 40 + (x % 60);
  });
}

describe('reducing a long chart to its width', () => {
  it('leaves a chart that fits its width as it is', () => {
    const values = month(bucketCount(800) * 4, 1);
    expect(keptIndices([values, values], 800)).toEqual(values.map((_, i) => i));
  });

  it('keeps, per bucket and series, the lowest and the highest point, the first gap, and both ends', () => {
    const count = 100000;
    const server = month(count, 7);
    const connect = month(count, 11);
    server[4321] = 5000;
    server[77777] = 0;
    for (let i = 50000; i < 50010; i++) connect[i] = null;
    const width = 640;
    const kept = keptIndices([server, connect], width);
    expect(kept.length).toBeLessThanOrEqual(pointLimit(width, 2));
    expect(kept).toEqual([...kept].sort((a, b) => a - b));
    expect(new Set(kept).size).toBe(kept.length);
    expect(kept[0]).toBe(0);
    expect(kept.at(-1)).toBe(count - 1);
    for (const i of [4321, 77777, 50000]) expect(kept).toContain(i);
    // Every bucket's extremes of each series are among the kept points.
    const buckets = bucketCount(width);
    for (let b = 0; b < buckets; b++) {
      const from = Math.floor((b * count) / buckets);
      const to = Math.floor(((b + 1) * count) / buckets);
      const inBucket = kept.filter((i) => i >= from && i < to);
      for (const values of [server, connect]) {
        const slice = values.slice(from, to).filter((v) => v !== null);
        const drawn = inBucket.map((i) => values[i]).filter((v) => v !== null);
        expect(Math.max(...drawn)).toBe(Math.max(...slice));
        expect(Math.min(...drawn)).toBe(Math.min(...slice));
      }
    }
  });

  it('draws only the answer\'s own values, each at its own label', () => {
    const count = 4000;
    const server = month(count, 3).map((players, i) => ({ date: at(i), players }));
    // The connect server misses every seventh date and has two of its own between the others'.
    const connect = month(count, 5)
      .map((players, i) => ({ date: at(i), players }))
      .filter((_, i) => i % 7 !== 0);
    connect.push({ date: new Date(START + 150000).toISOString(), players: 999 });
    connect.push({ date: new Date(START + 3000 * 300000 + 1000).toISOString(), players: 998 });
    const { labels, series } = buildChart({ server, connect }, { ...rangeFor('week'), labelFormat: 'YYYY-MM-DDTHH:mm:ss.SSS' }, { width: 800, format });
    expect(labels.length).toBeLessThanOrEqual(pointLimit(800, 2));
    const byLabel = (points) => new Map(points.map((p) => [format(p.date, 'YYYY-MM-DDTHH:mm:ss.SSS'), p.players]));
    const [serverAt, connectAt] = [byLabel(server), byLabel(connect)];
    labels.forEach((label, i) => {
      expect(series[0].data[i]).toBe(serverAt.has(label) ? serverAt.get(label) : null);
      expect(series[1].data[i]).toBe(connectAt.has(label) ? connectAt.get(label) : null);
    });
    expect([...labels].sort()).toEqual(labels);
    expect(series[1].data).toContain(999);
    expect(series[1].data).toContain(998);
  });

  it.each([
    ['out of order', [at(5), at(1), at(3)], [at(2), '2026-11-01T00:05:00+00:00', at(0)], [at(0), at(1), '2026-11-01T00:05:00+00:00', at(2), at(3), at(5)]],
    ['each in order', [at(0), at(2), at(4)], [at(1), at(2), '2026-11-01T00:10:00+00:00', at(3)], [at(0), at(1), at(2), '2026-11-01T00:10:00+00:00', at(3), at(4)]],
  ])('sorts dates given %s by time, equal times apart in their order', (_name, serverDates, connectDates, expected) => {
    const points = (dates) => dates.map((date) => ({ date, players: 1 }));
    expect(mergeDates(points(serverDates), points(connectDates))).toEqual(expected);
  });

  it('works through a long answer in slices, with other tasks run between them', async () => {
    const count = 50000;
    const server = month(count, 13).map((players, i) => ({ date: at(i), players }));
    const connect = month(count, 17).map((players, i) => ({ date: at(i), players }));
    let others = 0;
    let finished = false;
    const other = () => {
      others += 1;
      if (!finished) setTimeout(other, 0);
    };
    setTimeout(other, 0);
    const sliced = await buildChartInSlices({ server, connect }, rangeFor('month'), { width: 800, format });
    finished = true;
    expect(others).toBeGreaterThan(10);
    expect(sliced).toEqual(buildChart({ server, connect }, rangeFor('month'), { width: 800, format }));
  });
});

