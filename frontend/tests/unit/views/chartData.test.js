import moment from 'moment';
import { describe, expect, it } from 'vitest';
import { buildChart, mergeDates, normalizeChartData, parseMetric, rangeFor } from '../../../src/views/logic/chartData.js';
import { createChartLoader, metricFromSettledResult } from '../../../src/views/logic/chartLoader.js';

const format = (date, pattern) => moment(date).format(pattern);

describe('chart answers', () => {
  it.each([
    ['a list is the game server', [{ date: 'a', players: 1 }], { server: [{ date: 'a', players: 1 }], connect: [] }],
    ['an object with both', { server: [1], connect: [2] }, { server: [1], connect: [2] }],
    ['a non-list connect', { server: [1], connect: { x: 1 } }, { server: [1], connect: [] }],
    ['null', null, { server: [], connect: [] }],
    ['a text', 'nope', { server: [], connect: [] }],
  ])('%s', (_name, body, expected) => {
    expect(normalizeChartData(body)).toEqual(expected);
  });

  it.each([
    [null, null],
    [undefined, null],
    ['', null],
    ['12.5', 12.5],
    [42, 42],
    ['abc', null],
    [Infinity, null],
    [{}, null],
    [true, null],
    [[], null],
    [[7], null],
    ['0x10', null],
    [' ', null],
    ['Infinity', null],
    ['1e3', 1000],
    [' -2.5 ', -2.5],
  ])('parseMetric(%j) is %j', (body, expected) => {
    expect(parseMetric(body)).toBe(expected);
  });

  it('turns a failed figure into null', () => {
    const err = Object.assign(new Error('Request failed'), { response: { status: 500, data: 'down' } });
    expect(metricFromSettledResult({ status: 'rejected', reason: err })).toBeNull();
    expect(metricFromSettledResult({ status: 'fulfilled', value: '7' })).toBe(7);
  });
});

describe('date merging', () => {
  it('keeps first appearance, sorts by time and keeps equal times apart', () => {
    const server = [
      { date: '2026-01-02T10:00:00Z', players: 1 },
      { date: '2026-01-01T10:00:00Z', players: 2 },
    ];
    const connect = [
      { date: '2026-01-01T11:00:00+01:00', players: 3 },
      { date: '2026-01-03T00:00:00Z', players: 4 },
      { date: '2026-01-02T10:00:00Z', players: 5 },
    ];
    expect(mergeDates(server, connect)).toEqual([
      '2026-01-01T10:00:00Z',
      '2026-01-01T11:00:00+01:00',
      '2026-01-02T10:00:00Z',
      '2026-01-03T00:00:00Z',
    ]);
  });

  it('takes a point that is no number or numeric text as a gap', () => {
    const at = (h) => `2026-01-01T0${h}:00:00Z`;
    const body = [true, [], '0x10', '5'].map((players, h) => ({ date: at(h), players }));
    expect(buildChart(body, rangeFor('day'), { width: 800, format }).series[0].data).toEqual([null, null, null, 5]);
  });

  it('leaves gaps and lets the later duplicate win', () => {
    const body = {
      server: [
        { date: '2026-01-01T00:00:00Z', players: '3' },
        { date: '2026-01-01T00:00:00Z', players: 4 },
      ],
      connect: [{ date: '2026-01-01T01:00:00Z', players: 9 }],
    };
    const { labels, series } = buildChart(body, rangeFor('month'), { width: 800, format });
    expect(labels).toHaveLength(2);
    expect(labels[0]).toMatch(/^\d\d\.\d\d$/);
    expect(series).toEqual([
      { name: 'Játékszerver', data: [4, null] },
      { name: 'Connect szerver', data: [null, 9] },
    ]);
  });

  it('falls back to the day range for an unknown key', () => {
    expect(rangeFor('year').key).toBe('day');
  });
});

function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('superseded loads', () => {
  function setup() {
    const pending = {};
    const fetchers = {
      labels: async () => format,
      chart: (range) => {
        pending[range.key] = deferred();
        return pending[range.key].promise;
      },
      playerCount: async () => 1,
      playerPeak: async () => 2,
      playerAverage: async () => 'x',
    };
    const seen = [];
    const view = {
      begin: (id) => seen.push(['begin', id]),
      apply: (id, result) => seen.push(['apply', id, result.range.key, result.series[0].data]),
      fail: (id) => seen.push(['fail', id]),
      end: (id) => seen.push(['end', id]),
      width: () => 800,
    };
    return { loader: createChartLoader(fetchers, view), pending, seen };
  }

  it('drops the answer of an older load that arrives last', async () => {
    const { loader, pending, seen } = setup();
    const week = loader.load(rangeFor('week'));
    const month = loader.load(rangeFor('month'));
    pending.month.resolve([{ date: '2026-01-01T00:00:00Z', players: 8 }]);
    await month;
    pending.week.resolve([{ date: '2026-01-01T00:00:00Z', players: 99 }]);
    await week;
    expect(seen).toEqual([['begin', 1], ['begin', 2], ['apply', 2, 'month', [8]], ['end', 2]]);
  });

  it('drops the failure of an older load too', async () => {
    const { loader, pending, seen } = setup();
    const day = loader.load(rangeFor('day'));
    const week = loader.load(rangeFor('week'));
    pending.day.reject(new Error('gone'));
    await day;
    pending.week.reject(Object.assign(new Error('x'), { response: { status: 404, data: 'nf' } }));
    await week;
    expect(seen).toEqual([['begin', 1], ['begin', 2], ['fail', 2], ['end', 2]]);
  });
});

describe('tooltip', () => {
  it('shows the hovered label and a gap as 0 players', async () => {
    const { chartTooltip } = await import('../../../src/views/logic/chartOptions.js');
    const html = chartTooltip(['10:00', '11:00'])({ series: [[null, 5], [3, 4]], seriesIndex: 0, dataPointIndex: 0 });
    expect(html).toContain('<div class="chart-tooltip-title">10:00</div>');
    expect(html).toMatch(/Játékszerver:<\/span><strong[^>]*>0 játékos/);
    expect(html).toMatch(/Connect szerver:<\/span><strong[^>]*>3 játékos/);
  });
});
