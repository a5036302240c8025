import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, screenshot, serviceUrl, setFaults } from './support/page.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

const OFFER = { rid: 7, currentVersion: '1.2.0', version: '1.3.0', date: null, body: '', rawJson: {} };
const LONG_TITLE =
  'Nagy Téli Derby Bajnokság és Karácsonyi Autós Felvonulás a Los Santos-i stadionban, ahol mindenkit szeretettel várunk egész este';

// How the text of an element is laid out: its font size, its line boxes' tops (one per line) and
// the horizontal extent of its glyphs.
function textLayout(locator) {
  return locator.evaluate((el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0);
    const tops = [...new Set(rects.map((r) => Math.round(r.top)))].sort((a, b) => a - b);
    return {
      fontSize: parseFloat(getComputedStyle(el).fontSize),
      height: el.getBoundingClientRect().height,
      tops,
      left: Math.min(...rects.map((r) => r.left)),
      right: Math.max(...rects.map((r) => r.right)),
    };
  });
}

// Each line is at least as tall as the font, so wrapped lines never draw over each other.
function assertLinesApart(layout, what) {
  assert.ok(layout.tops.length >= 2, `${what} does not wrap, so the case shows nothing`);
  assert.ok(layout.height >= layout.tops.length * layout.fontSize, `${what}: ${layout.height}px for ${layout.tops.length} lines`);
  for (let i = 1; i < layout.tops.length; i++) {
    const pitch = layout.tops[i] - layout.tops[i - 1];
    assert.ok(pitch >= layout.fontSize, `${what}: lines ${pitch}px apart at a ${layout.fontSize}px font`);
  }
}

async function assertBelow(upper, lower, what) {
  const [a, b] = [await upper.boundingBox(), await lower.boundingBox()];
  assert.ok(b.y >= a.y + a.height, what);
}

async function firstNewsPage() {
  const response = await fetch(serviceUrl + '/api/news/1');
  return response.json();
}

describe('layout of long texts', () => {
  it('keeps the lines of the self-update heading apart', async () => {
    const { page, context } = await openPage(browser, { shell: { answers: { 'plugin:updater|check': { reply: OFFER } } } });
    const heading = page.locator('h4', { hasText: 'Új verzió érhető el.' });
    await heading.waitFor();
    assertLinesApart(await textLayout(heading), 'the heading');
    await assertBelow(heading, page.getByText('A folytatáshoz frissítened kell a launchert.'), 'the paragraph overlaps the heading');
    await screenshot(page, 'layout-update-heading');
    await context.close();
  });

  it('gives a long event title room from the sidebar and lines apart', async () => {
    await setFaults({ '/api/event': { body: { title: LONG_TITLE, dateText: 'December 20., szombat 20:00', imgUrl: '' } } });
    const { page, context } = await openPage(browser);
    const heading = page.locator('.banner-top h2', { hasText: 'Nagy Téli Derby' });
    await heading.waitFor();
    const layout = await textLayout(heading);
    assertLinesApart(layout, 'the event title');
    const sidebar = await page.locator('aside').boundingBox();
    const width = page.viewportSize().width;
    assert.ok(layout.left >= sidebar.x + sidebar.width + 16, `the title starts ${layout.left - sidebar.width}px from the sidebar`);
    assert.ok(layout.right <= width - 16, `the title ends ${width - layout.right}px from the window's edge`);
    await assertBelow(heading, page.locator('.banner-top h2.fs-2'), 'the date overlaps the title');
    await screenshot(page, 'layout-event-title');
    await context.close();
  });

  it('keeps the badge of a news card whole beside a long title', async () => {
    const news = await firstNewsPage();
    news.data[0].title = LONG_TITLE + ' ' + LONG_TITLE;
    news.data[1].title = 'Egyetlenhosszúszóbólállócímamelyneksehollehetmegtörni'.repeat(3);
    await setFaults({ '/api/news/1': { body: news } });
    const { page, context } = await openPage(browser, { path: '/news' });
    await page.locator('.news-card .fw-bold', { hasText: 'Nagy Téli Derby' }).waitFor();
    for (const card of (await page.locator('.news-card').all()).slice(0, 2)) {
      const fit = await card.evaluate((el) => {
        const badge = el.querySelector('.card-body .badge');
        const box = badge.getBoundingClientRect();
        return {
          scroll: badge.scrollWidth,
          client: badge.clientWidth,
          text: badge.innerText,
          titleRight: el.querySelector('.card-body .fw-bold').getBoundingClientRect().right,
          badgeLeft: box.left,
          badgeRight: box.right,
          bodyRight: el.querySelector('.card-body').getBoundingClientRect().right,
        };
      });
      assert.ok(fit.scroll <= fit.client, `the badge "${fit.text}" is cut: ${fit.scroll} > ${fit.client}`);
      assert.ok(fit.titleRight <= fit.badgeLeft, 'the title runs under the badge');
      assert.ok(fit.badgeRight <= fit.bodyRight, 'the badge leaves its card');
    }
    await screenshot(page, 'layout-news-title');
    await context.close();
  });

  it('keeps the statistics cards at their size while another range loads', async () => {
    const { page, context } = await openPage(browser, { path: '/chart' });
    await page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor();
    const cards = () => page.locator('.page-body .card').evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()));
    const drawn = await cards();
    await setFaults({ '/api/chart/week': { delayMs: 1500 }, '/api/playercount': { delayMs: 1500 } });
    await page.locator('.chart-range-button', { hasText: '7 nap' }).click();
    await page.locator('.placeholder-glow[aria-hidden="true"]').waitFor();
    assert.equal(await page.locator('[data-figure] .placeholder').count(), 3);
    const loading = await cards();
    await screenshot(page, 'layout-chart-loading');
    await page.locator('.placeholder-glow[aria-hidden="true"]').waitFor({ state: 'detached' });
    await page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor();
    const again = await cards();
    for (const [name, state] of [['loading', loading], ['drawn again', again]]) {
      assert.deepEqual(
        state.map((r) => [Math.round(r.y), Math.round(r.height)]),
        drawn.map((r) => [Math.round(r.y), Math.round(r.height)]),
        `cards moved or changed size (${name})`,
      );
    }
    await context.close();
  });
});
