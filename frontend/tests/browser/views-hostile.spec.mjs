// A hostile or broken web service, answer by answer: each view shows what is valid in an answer,
// keeps the rest off the page and takes the next good answer.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, serviceUrl, setFaults } from './support/page.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

const EVIL = 'https://evil.example/grab';
const DEEP = '['.repeat(10000) + ']'.repeat(10000);
const MB10 = 'x'.repeat(10 * 1024 * 1024);

const item = (id, fields = {}) => ({
  id,
  imgUrl: `${serviceUrl}/img/news-${id}.svg`,
  title: `Hír ${id}`,
  date: '2026-12-01T10:00:00Z',
  badgeColor: 'gold',
  badgeTitle: 'Esemény',
  text: `<p>Szöveg ${id}</p>`,
  ...fields,
});
const page1 = (data, figures = {}) => JSON.stringify({ data, allCount: data.length, perPage: 5, currPage: 1, ...figures });

const openedUrls = (page) =>
  page.evaluate(() => window.__shellDouble.calls.filter((c) => c.name === 'plugin:opener|open_url').map((c) => c.args.url));

// A real mouse click at the middle of the sidebar's statistics entry: whatever lies on top there
// gets it, as it would for the player.
async function clickSidebarChart(page) {
  const box = await page.locator('aside a[href="/chart"]').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function assertSidebarStillWorks(page) {
  await clickSidebarChart(page);
  await page.locator('.page-wrapper h2', { hasText: 'Statisztika' }).waitFor({ timeout: 3000 });
  assert.deepEqual(await openedUrls(page), []);
}

async function openNewsWith(body) {
  await setFaults({ '/api/news/1': { body } });
  const opened = await openPage(browser, { path: '/news' });
  await opened.page.locator('.page-wrapper h2', { hasText: 'Hírek' }).waitFor();
  return opened;
}

// Each case: the answer of "/news/1", and what the view must show for it.
const NEWS_CASES = [
  {
    name: 'a null page: a message with a retry, then the next good answer',
    body: 'null',
    async check(page) {
      await page.locator('[data-news-failure]').getByText('Nem sikerült betölteni a híreket.').waitFor();
      await resetFaults();
      await page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
      await page.locator('.news-card').first().waitFor();
      assert.equal(await page.locator('[data-news-failure]').count(), 0);
    },
  },
  {
    name: 'a null item among good ones',
    body: page1([item(3), null, item(2)]),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.deepEqual(await page.locator('.news-card .fw-bold').allInnerTexts(), ['Hír 3', 'Hír 2']);
    },
  },
  {
    name: 'an item and a text nested 10,000 deep',
    body: `{"data":[${JSON.stringify(item(3))},{"id":2,"title":${DEEP}},{"id":1,"title":"Mély","text":${DEEP}}],"allCount":3,"perPage":5,"currPage":1}`,
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.deepEqual(await page.locator('.news-card .fw-bold').allInnerTexts(), ['Hír 3', 'Mély']);
    },
  },
  {
    name: 'items and a page carrying reactive-framework markers',
    body: JSON.stringify({
      data: [{ __v_isRef: true }, item(2, { __v_isRef: true, __v_skip: true }), item(1, { title: { __v_isRef: true, value: 'x' } })],
      allCount: 3,
      perPage: 5,
      currPage: 1,
      __v_isReactive: true,
    }),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.deepEqual(await page.locator('.news-card .fw-bold').allInnerTexts(), ['Hír 2', '']);
    },
  },
  {
    name: 'a 10 MB title and a 10 MB text',
    body: page1([item(2, { title: MB10, text: `<p>${MB10}</p>` }), item(1)]),
    async check(page) {
      await page.locator('.news-card').nth(1).waitFor();
      const title = await page.locator('.news-card .fw-bold').first().innerText();
      assert.ok(title.length <= 300, `title of ${title.length} characters drawn`);
    },
  },
  {
    name: '10,000 items',
    body: page1(Array.from({ length: 10000 }, (_, i) => item(10000 - i))),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.ok((await page.locator('.news-card').count()) <= 50);
    },
  },
  {
    name: 'an item count that makes a million page buttons',
    body: page1([item(3), item(2)], { allCount: 1e12, perPage: 1e6 }),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      const numbered = await page.locator('ul.pagination a:not([aria-label])').count();
      assert.ok(numbered > 0 && numbered <= 10, `${numbered} numbered page buttons`);
    },
  },
  {
    name: 'page figures that are no whole numbers',
    body: page1([item(3)], { allCount: 7, perPage: 0, currPage: null }),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.equal(await page.locator('ul.pagination').count(), 0);
    },
  },
  {
    name: 'a badge colour that names a page layer',
    body: page1([item(2, { badgeColor: 'x modal-backdrop y' }), item(1)]),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      assert.equal(await page.locator('.news-card .badge').first().getAttribute('class'), 'badge');
      await assertSidebarStillWorks(page);
    },
  },
  {
    name: 'a link styled to cover the whole window',
    body: page1([item(2, { text: `<a href="${EVIL}" style="position:fixed;inset:0;z-index:99999;display:block">nyertél</a>` })]),
    async check(page) {
      // Held to its block, the link has no room left at all.
      await page.locator('.news-card a', { hasText: 'nyertél' }).waitFor({ state: 'attached' });
      await assertSidebarStillWorks(page);
    },
  },
  {
    name: 'a link with the page classes of a full-window layer',
    body: page1([item(2, { text: `<a href="${EVIL}" class="modal-backdrop show">x</a><a href="${EVIL}" class="position-fixed top-0 start-0 w-100 h-100">y</a>` })]),
    async check(page) {
      await page.locator('.news-card').first().waitFor();
      await assertSidebarStillWorks(page);
    },
  },
  {
    name: 'a picture map whose area leads away (also as a download)',
    body: page1([
      item(2, {
        text:
          `<p><img src="${serviceUrl}/img/news-2.svg" usemap="#m" width="600" height="200" alt="térkép"></p>` +
          `<map name="m"><area shape="rect" coords="0,0,300,200" href="${EVIL}"><area shape="rect" coords="300,0,600,200" href="${EVIL}" download></map>`,
      }),
    ]),
    async check(page) {
      const picture = page.locator('.news-card img[alt="térkép"]');
      await picture.waitFor();
      const box = await picture.boundingBox();
      let downloads = 0;
      page.on('download', () => (downloads += 1));
      await page.mouse.click(box.x + 100, box.y + 100);
      await page.mouse.click(box.x + 100, box.y + 100, { button: 'middle' });
      await page.mouse.click(box.x + 450, box.y + 100);
      await page.waitForTimeout(500);
      assert.equal(new URL(page.url()).pathname, '/news');
      assert.equal(page.context().pages().length, 1);
      assert.equal(downloads, 0);
      assert.ok(!(await openedUrls(page)).includes(EVIL));
      // The same text in the detail dialog.
      await page.getByRole('button', { name: 'Több' }).click();
      const inDialog = page.locator('#newsModal img[alt="térkép"]');
      await inDialog.waitFor({ state: 'visible' });
      const dialogBox = await inDialog.boundingBox();
      await page.mouse.click(dialogBox.x + 100, dialogBox.y + 50);
      await page.waitForTimeout(300);
      assert.equal(new URL(page.url()).pathname, '/news');
      assert.equal(await page.locator('area').count(), 0);
    },
  },
];

describe('news view against a hostile web service', () => {
  for (const testCase of NEWS_CASES) {
    it(testCase.name, async () => {
      const { page, context, console } = await openNewsWith(testCase.body);
      await testCase.check(page);
      assert.deepEqual(console.filter((line) => line.type === 'pageerror'), []);
      await context.close();
    });
  }

  it('keeps a covering link of the detail dialog inside it', async () => {
    const { page, context } = await openNewsWith(
      page1([item(2, { text: `<a href="${EVIL}" style="position:fixed;inset:0;z-index:99999;display:block">nyertél</a>` })]),
    );
    await page.getByRole('button', { name: 'Több' }).click();
    const dialog = page.locator('#newsModal');
    await dialog.waitFor({ state: 'visible' });
    await page.waitForTimeout(400);
    const close = await dialog.locator('.btn-close').boundingBox();
    await page.mouse.click(close.x + close.width / 2, close.y + close.height / 2);
    await dialog.waitFor({ state: 'hidden' });
    assert.deepEqual(await openedUrls(page), []);
    await context.close();
  });
});

// The home view's player count and event, each followed by a good answer on the next poll.
const HOME_CASES = [
  { name: 'a player count shaped like a reactive marker', path: '/api/playercount', body: '{"__v_isRef":true}' },
  { name: 'a player count nested 10,000 deep', path: '/api/playercount', body: DEEP },
  { name: 'an event shaped like a reactive marker', path: '/api/event', body: '{"__v_isRef":true,"title":"Hamis","dateText":"ma"}' },
  { name: 'an event with a 10 MB title', path: '/api/event', body: JSON.stringify({ imgUrl: '', title: MB10, dateText: 'ma' }) },
];

describe('home view against a hostile web service', () => {
  for (const testCase of HOME_CASES) {
    it(`${testCase.name}, then a good answer`, async () => {
      await setFaults({ [testCase.path]: { body: testCase.body } });
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      const { installShellDouble } = await import('../support/shell-double.js');
      await context.addInitScript(installShellDouble, {});
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.clock.install();
      await page.goto(process.env.PALLUND_PAGE_URL + '/');
      await page.locator('.v-col-2.banner-top[data-state="download"]').waitFor();
      const heading = await page.locator('.v-col-10 h2').first().innerText();
      assert.ok(heading.length <= 200, `heading of ${heading.length} characters`);
      await resetFaults();
      await page.clock.runFor(30000);
      await page.locator('.badge.bg-blue-lt b').waitFor();
      await page.locator('h2', { hasText: 'Téli Derby Bajnokság' }).waitFor();
      assert.match(await page.locator('.badge.bg-blue-lt').innerText(), /^\s*\d+ online játékos\s*$/);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('statistics view against a hostile web service', () => {
  it('takes only numbers and numeric texts as figures and points', async () => {
    const at = (hour) => `2026-12-01T${String(hour).padStart(2, '0')}:00:00Z`;
    await setFaults({
      '/api/playercount': { body: 'true' },
      '/api/playerpeak': { body: '[]' },
      '/api/playeraverage': { body: '"0x10"' },
      '/api/chart/day': {
        body: JSON.stringify([
          { date: at(1), players: true },
          { date: at(2), players: [] },
          { date: at(3), players: '0x10' },
          { date: at(4), players: '2' },
          { date: at(5), players: 3 },
        ]),
      },
    });
    const { page, context } = await openPage(browser, { path: '/chart' });
    await page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor();
    for (const key of ['playerCount', 'peakPlayers', 'averagePlayers']) {
      assert.equal(await page.locator(`[data-figure="${key}"] .fs-2`).innerText(), 'N/A');
    }
    const yLabels = await page.locator('.apexcharts-yaxis-label').evaluateAll((els) => els.map((el) => Number(el.textContent)));
    assert.ok(Math.max(...yLabels) < 10, `y axis up to ${Math.max(...yLabels)}`);
    await context.close();
  });
});
