import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, screenshot, setFaults } from './support/page.mjs';
import { docScreenshot, waitForCalls } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

const cards = (page) => page.locator('.news-card');
const pageButtons = (page) =>
  page.locator('ul.pagination li').evaluateAll((items) =>
    items.map((li) => (li.querySelector('a').getAttribute('aria-label') || li.innerText.trim()) + (li.classList.contains('active') ? '*' : '')),
  );

async function openNews(shell = {}) {
  const opened = await openPage(browser, { path: '/news', shell });
  await opened.page.locator('.news-card').first().waitFor();
  return opened;
}

describe('news view', () => {
  it('shows a page of cards, records the first id and pages on', async () => {
    const { page, context } = await openNews({ answers: { has_unread_news: { reply: true } } });
    assert.equal(await cards(page).count(), 5);
    const first = cards(page).first();
    assert.equal(await first.locator('.fw-bold').innerText(), 'Téli Derby Bajnokság');
    assert.match(await first.locator('.text-secondary').innerText(), /^2026\. 12\. 1[45]\.$/);
    assert.equal(await first.locator('.badge').getAttribute('class'), 'badge bg-gold-lt');
    assert.equal(await first.locator('img.card-img-top').getAttribute('draggable'), 'false');
    const [seen] = await waitForCalls(page, 'set_last_seen_news_id');
    assert.deepEqual(seen.args, { newsId: 12 });
    await page.waitForFunction(() => !document.querySelector('aside .news-badge'));
    // 12 items, 5 a page: three pages, so no "last" button.
    assert.deepEqual(await pageButtons(page), ['1*', '2', '3', 'Következő oldal']);
    await docScreenshot(page, 'view-news');
    await page.locator('ul.pagination a', { hasText: '2' }).click();
    await page.locator('.news-card .fw-bold', { hasText: 'Gyémánt tagság érkezik' }).waitFor();
    assert.deepEqual(await pageButtons(page), ['Előző oldal', '1', '2*', '3', 'Következő oldal']);
    const calls = await waitForCalls(page, 'set_last_seen_news_id', 2);
    assert.deepEqual(calls[1].args, { newsId: 7 });
    await page.getByRole('link', { name: 'Következő oldal' }).click();
    await page.locator('.news-card .fw-bold', { hasText: 'Szabályzat módosítás' }).waitFor();
    assert.equal(await cards(page).count(), 2);
    assert.deepEqual(await pageButtons(page), ['Előző oldal', '1', '2', '3*']);
    await context.close();
  });

  it('brings the top of the list into view when another page comes', async () => {
    const { page, context } = await openNews();
    const firstCardTop = () => cards(page).first().evaluate((el) => el.getBoundingClientRect().top);
    await page.evaluate(() => window.scrollTo(0, document.scrollingElement.scrollHeight));
    assert.ok((await firstCardTop()) < 0, 'the list starts above the window before paging');
    await page.locator('ul.pagination a', { hasText: '2' }).click();
    await page.locator('.news-card .fw-bold', { hasText: 'Gyémánt tagság érkezik' }).waitFor();
    await page
      .waitForFunction(() => document.querySelector('.news-card').getBoundingClientRect().top >= 0, null, { timeout: 3000 })
      .catch(() => {});
    const top = await firstCardTop();
    assert.ok(top >= 0 && top < 720, `first card at ${top}px`);
    await context.close();
  });

  it('keeps the hostile item harmless and sends only web and mail links out', async () => {
    const { page, context } = await openNews();
    const hostile = page.locator('.news-card[data-news-id="10"]');
    await hostile.locator('.card-content strong').waitFor();
    assert.equal(await hostile.locator('script, iframe, [onclick], [onerror]').count(), 0);
    assert.equal(await hostile.locator('a[href^="javascript"]').count(), 0);
    await hostile.locator('.card-content a', { hasText: 'Kattints ide a jutalomért' }).click();
    await hostile.locator('.card-content p', { hasText: 'Gyanús üzenet' }).click();
    await hostile.locator('.card-content a', { hasText: 'támogatásnak' }).click();
    const opened = await waitForCalls(page, 'plugin:opener|open_url');
    assert.deepEqual(opened.map((c) => c.args.url), ['https://pallund.hu/support']);
    assert.equal(new URL(page.url()).pathname, '/news');
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.__pallundHacked), undefined);
    await context.close();
  });

  it('opens an item in its dialog, which Escape keeps and the backdrop closes', async () => {
    const { page, context } = await openNews();
    const dialog = page.locator('#newsModal');
    await cards(page).nth(1).getByRole('button', { name: 'Több' }).click();
    await dialog.waitFor({ state: 'visible' });
    assert.match(await dialog.locator('.modal-title').innerText(), /^Launcher frissítés: 1\.2\.0\s+Frissítés$/);
    assert.equal(await dialog.locator('.modal-title .badge').getAttribute('class'), 'badge bg-primary-lt ms-1');
    assert.equal(await dialog.locator('.modal-body ol li').count(), 3);
    await page.waitForTimeout(400);
    await screenshot(page, 'view-news-dialog');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(400);
    assert.equal(await dialog.isVisible(), true);
    await page.mouse.click(1260, 20);
    await dialog.waitFor({ state: 'hidden' });
    await cards(page).nth(2).getByRole('button', { name: 'Több' }).click();
    await dialog.locator('.modal-title', { hasText: 'Csalók a szerveren' }).waitFor({ state: 'visible' });
    assert.equal(await dialog.locator('script, iframe').count(), 0);
    await dialog.locator('.btn-close').click();
    await dialog.waitFor({ state: 'hidden' });
    await context.close();
  });

  it('spins while no page has come and records nothing for a page without ids', async () => {
    await setFaults({ '/api/news/1': { delayMs: 1500, status: 500 } });
    const { page, context } = await openPage(browser, { path: '/news' });
    await page.locator('.page-wrapper h2', { hasText: 'Hírek' }).waitFor();
    assert.equal(await page.locator('h1 .fa-spin').count(), 1);
    await page.locator('[data-news-failure]').waitFor();
    await setFaults({ '/api/news/1': { body: JSON.stringify({ data: [{ id: 0, title: 'x' }], allCount: 1, perPage: 5, currPage: 1 }) } });
    await page.locator('aside a[href="/"]').click();
    await page.locator('.v-grid').waitFor();
    await page.locator('aside a[href="/news"]').click();
    await cards(page).first().waitFor();
    assert.equal(await page.locator('ul.pagination').count(), 0);
    await page.waitForTimeout(300);
    assert.equal((await page.evaluate(() => window.__shellDouble.calls.filter((c) => c.name === 'set_last_seen_news_id'))).length, 0);
    await context.close();
  });
});
