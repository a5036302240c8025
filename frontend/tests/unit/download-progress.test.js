import { describe, expect, it } from 'vitest';
import { createDownloadProgress } from '../../src/components/update/download-progress.js';

function run(messages) {
  const lines = [];
  const progress = createDownloadProgress((line) => lines.push(line));
  let percent = 0;
  const widths = messages.map((message) => {
    const next = progress.handle(message);
    if (next !== undefined) percent = next;
    return percent;
  });
  return { widths, lines };
}

describe('self-update download progress', () => {
  it('rounds down and writes the console trail', () => {
    const { widths, lines } = run([
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 500 } },
      { event: 'Progress', data: { chunkLength: 499 } },
      { event: 'Finished' },
    ]);
    expect(widths).toEqual([0, 50, 99, 100]);
    expect(lines).toEqual([
      'started downloading 1000 bytes',
      'downloaded 500 from 1000',
      'downloaded 999 from 1000',
      'download finished',
    ]);
  });

  it.each([
    ['null size', { contentLength: null }],
    ['absent size', {}],
    ['no data at all', undefined],
  ])('an unknown size (%s) keeps the bar at 0 until Finished', (_name, data) => {
    const { widths, lines } = run([
      { event: 'Started', data },
      { event: 'Progress', data: { chunkLength: 4096 } },
      { event: 'Progress', data: {} },
      { event: 'Finished' },
    ]);
    expect(widths).toEqual([0, 0, 0, 100]);
    expect(lines.slice(0, 3)).toEqual(['started downloading 0 bytes', 'downloaded 4096 from 0', 'downloaded 4096 from 0']);
  });

  it('ignores messages it does not know', () => {
    const { widths, lines } = run([{ event: 'Started', data: { contentLength: 10 } }, { event: 'Paused' }, null]);
    expect(widths).toEqual([0, 0, 0]);
    expect(lines).toEqual(['started downloading 10 bytes']);
  });

  it('a new attempt counts from 0 again', () => {
    const first = run([{ event: 'Started', data: { contentLength: 100 } }, { event: 'Progress', data: { chunkLength: 60 } }]);
    const second = run([{ event: 'Started', data: { contentLength: 100 } }, { event: 'Progress', data: { chunkLength: 10 } }]);
    expect(first.widths.at(-1)).toBe(60);
    expect(second.widths.at(-1)).toBe(10);
  });
});
