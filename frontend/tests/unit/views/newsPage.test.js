import { describe, expect, it } from 'vitest';
import { badgeClass } from '../../../src/views/logic/newsItems.js';
import { MAX_ITEMS, newsPageFrom, paginationFor } from '../../../src/views/logic/newsPage.js';

const item = (id, fields = {}) => ({ id, imgUrl: 'i', title: `t${id}`, date: 'd', badgeColor: 'vip', badgeTitle: 'b', text: 'x', ...fields });
const page = (data, figures = {}) => ({ data, allCount: data.length, perPage: 5, currPage: 1, ...figures });

describe('news page answers', () => {
  it.each([null, 'text', 42, [], { data: null }, { data: {} }])('%j holds no page', (answer) => {
    expect(newsPageFrom(answer)).toBeNull();
  });

  it('keeps the good items and leaves out what is no item', () => {
    const got = newsPageFrom(page([item(3), null, 'x', [], { title: 5 }, item(2, { title: null })]));
    expect(got.data.map((i) => i.id)).toEqual([3, 2]);
    expect(got.data[1].title).toBe('');
  });

  it('bounds the items and the texts', () => {
    const long = 'y'.repeat(1e6);
    const got = newsPageFrom(page(Array.from({ length: 1000 }, (_, i) => item(i, { title: long, text: long }))));
    expect(got.data).toHaveLength(MAX_ITEMS);
    expect(got.data[0].title.length).toBe(300);
    expect(got.data[0].text.length).toBeLessThan(long.length);
  });

  it('takes only theme badge colours', () => {
    expect(newsPageFrom(page([item(1, { badgeColor: 'x modal-backdrop y' })])).data[0].badgeColor).toBeNull();
    expect(badgeClass('x modal-backdrop y')).toBe('badge');
    expect(badgeClass('vip')).toBe('badge bg-vip-lt');
    expect(badgeClass('danger')).toBe('badge bg-danger-lt');
  });

  it.each([
    [{ allCount: 47, perPage: 5, currPage: 6 }, { now: 5, show: 5, perpage: 5, all: 47 }],
    [{ allCount: 1e12, perPage: 1e6, currPage: 1 }, { now: 0, show: 10, perpage: 1e6, all: 1e12 }],
    [{ allCount: 5, perPage: 5, currPage: 1 }, null],
    [{ allCount: 7, perPage: 0, currPage: 1 }, null],
    [{ allCount: '47', perPage: 5, currPage: 1 }, null],
    [{ allCount: 47, perPage: 5, currPage: null }, null],
    [{ allCount: 47.5, perPage: 5, currPage: 1 }, null],
  ])('figures %j place the page buttons %j', (figures, expected) => {
    expect(paginationFor(newsPageFrom(page([item(1)], figures)))).toEqual(expected);
  });
});
