import { describe, expect, it } from 'vitest';
import { sanitizeHtml } from '../../src/utils/sanitize.js';

describe('news markup sanitiser', () => {
  it('keeps formatting, paragraphs, lists, tables, links and pictures', () => {
    const markup =
      '<p><b>Új</b> <i>esemény</i> <u>ma</u> <span style="color:#f00">20:00</span><br></p>' +
      '<ul><li>egy</li></ul><ol><li>kettő</li></ol>' +
      '<table><thead><tr><th>Név</th></tr></thead><tbody><tr><td>x</td></tr></tbody></table>' +
      '<a href="https://pallund.hu/forum">fórum</a><img src="https://cdn.pallund.hu/a.png" alt="kép" class="smilie">' +
      '<h3>Cím</h3><blockquote>idézet</blockquote>';
    expect(sanitizeHtml(markup)).toBe(markup);
  });

  it.each([
    ['script elements', '<p>a</p><script>alert(1)</script>', '<p>a</p>'],
    ['event handlers', '<img src="x.png" onerror="alert(1)"><p onclick="x()">b</p>', '<img src="x.png"><p>b</p>'],
    ['script URLs', '<a href="javascript:alert(1)">c</a>', '<a>c</a>'],
    ['frames', '<iframe src="https://evil.example"></iframe><p>d</p>', '<p>d</p>'],
    ['objects and embeds', '<object data="x.swf"></object><embed src="y.swf"><p>e</p>', '<p>e</p>'],
    ['forms and their fields (their text stays)', '<form action="https://evil.example"><input name="p"><button>go</button></form>f', 'gof'],
    ['style elements', '<style>body{display:none}</style><p>g</p>', '<p>g</p>'],
    ['svg with script', '<svg><script>alert(1)</script></svg>h', 'h'],
    [
      'picture maps, whose areas are links',
      '<img src="m.png" usemap="#m"><map name="m"><area href="https://evil.example" download coords="0,0,9,9"></map>i',
      '<img src="m.png">i',
    ],
    ['downloads', '<a href="https://x.example/a.exe" download="a.exe">j</a>', '<a href="https://x.example/a.exe">j</a>'],
  ])('removes %s', (_name, markup, expected) => {
    expect(sanitizeHtml(markup)).toBe(expected);
  });

  it('turns nothing into an empty text', () => {
    expect(sanitizeHtml(null)).toBe('');
    expect(sanitizeHtml(undefined)).toBe('');
  });
});
