import { describe, expect, it } from 'vitest';
import { paginationButtons } from '../../../src/views/logic/pagination.js';

function labels(props) {
  return paginationButtons(props).map((b) => (b.kind === 'page' ? String(b.label) + (b.active ? '*' : '') : b.kind));
}

describe('pagination window', () => {
  const tenPages = { show: 5, perpage: 5, all: 47 };
  it.each([
    [0, ['1*', '2', '3', '4', '5', 'next', 'last']],
    [5, ['first', 'previous', '3', '4', '5', '6*', '7', 'next', 'last']],
    [8, ['first', 'previous', '6', '7', '8', '9*', '10', 'next']],
    [9, ['first', 'previous', '6', '7', '8', '9', '10*']],
  ])('47 items, 5 per page, index %i', (now, expected) => {
    expect(labels({ ...tenPages, now })).toEqual(expected);
  });

  it('has no last button when six pages show five', () => {
    expect(labels({ now: 0, show: 5, perpage: 5, all: 30 })).toEqual(['1*', '2', '3', '4', '5', 'next']);
  });

  it.each([[5], [0], [3]])('shows nothing for a single page (%i items)', (all) => {
    expect(paginationButtons({ now: 0, show: 5, perpage: 5, all })).toEqual([]);
  });

  it('targets the right pages', () => {
    const targets = paginationButtons({ ...tenPages, now: 5 }).map((b) => [b.kind, b.target]);
    expect(targets[0]).toEqual(['first', 0]);
    expect(targets[1]).toEqual(['previous', 4]);
    expect(targets.at(-2)).toEqual(['next', 6]);
    expect(targets.at(-1)).toEqual(['last', 9]);
  });
});
