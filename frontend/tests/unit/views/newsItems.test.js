import { describe, expect, it } from 'vitest';
import { externalLinkTarget, firstNewsId, formatNewsDate } from '../../../src/views/logic/newsItems.js';

describe('news helpers', () => {
  it('writes the date the Hungarian way', () => {
    expect(formatNewsDate('2026-03-05T12:00:00')).toBe('2026. 03. 05.');
    expect(formatNewsDate('nonsense')).toBe('');
  });

  it.each([
    [{ data: [{ id: 7 }, { id: 6 }] }, 7],
    [{ data: [{ id: 0 }] }, 0],
    [{ data: [] }, 0],
    [{ data: [{ title: 'no id' }] }, 0],
    [{}, 0],
  ])('first id of %j is %i', (page, expected) => {
    expect(firstNewsId(page)).toBe(expected);
  });

  it.each([
    ['https://pallund.hu/x', 'https://pallund.hu/x'],
    ['http://a.b/', 'http://a.b/'],
    ['mailto:a@b.hu', 'mailto:a@b.hu'],
    ['tel:+3612345', 'tel:+3612345'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['file:///etc/passwd', null],
    ['data:text/html,x', null],
    ['/relative', null],
    ['', null],
    [undefined, null],
  ])('link %s opens %s', (href, expected) => {
    expect(externalLinkTarget(href)).toBe(expected);
  });
});
