import { describe, expect, it } from 'vitest';
import { sanitizeHtml } from '../../../src/utils/sanitize.js';

function parse(markup) {
  const box = document.createElement('div');
  box.innerHTML = sanitizeHtml(markup);
  return box;
}

describe('news markup', () => {
  it('removes everything that runs script or embeds active content', () => {
    const box = parse(
      '<p onclick="x()">Szia <strong>mindenki</strong></p>' +
        '<script>window.hacked = 1</script>' +
        '<img src="https://x/a.png" onerror="x()" alt="kép">' +
        '<a href="javascript:x()">rossz</a><a href="https://pallund.hu/">jó</a>' +
        '<iframe src="https://x/"></iframe><frameset><frame src="x"></frameset>' +
        '<object data="x.swf"></object><embed src="x.swf">' +
        '<form action="https://x/"><input name="p"><button formaction="https://x/">ok</button></form>' +
        '<svg><a href="javascript:x()"><text>svg</text></a></svg>' +
        '<math><mi xlink:href="javascript:x()">m</mi></math>',
    );
    expect(box.querySelectorAll('script, iframe, frame, frameset, object, embed, form, input, button')).toHaveLength(0);
    const attributes = [...box.querySelectorAll('*')].flatMap((el) => [...el.attributes]);
    expect(attributes.filter((a) => /^on/i.test(a.name))).toEqual([]);
    expect(attributes.filter((a) => /javascript:/i.test(a.value))).toEqual([]);
    expect(box.querySelector('a[href="https://pallund.hu/"]').textContent).toBe('jó');
    expect(box.querySelector('strong').textContent).toBe('mindenki');
  });

  it('keeps formatting, lists, tables, links and pictures', () => {
    const markup =
      '<p><em>a</em> <code>b</code></p><ul><li>c</li></ul><ol><li>d</li></ol>' +
      '<table><tbody><tr><th>e</th><td>f</td></tr></tbody></table>' +
      '<a href="mailto:a@b.hu">g</a><img class="smilie smilie--emoji" src="https://x/s.png" alt="h">';
    const box = parse(markup);
    expect(box.querySelectorAll('em, code, ul li, ol li, table th, table td')).toHaveLength(6);
    expect(box.querySelector('a').getAttribute('href')).toBe('mailto:a@b.hu');
    expect(box.querySelector('img').className).toBe('smilie smilie--emoji');
  });
});
