// News and statistics against the stand-in's web service: the unread dot and its clearing, the
// page buttons, the detail dialog, and the chart's three ranges.

import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';

import {waitFor} from '../window/webdriver.mjs';

import {runFlows} from './harness.mjs';

const cardIds = (page) => page.execute(
    'return [...document.querySelectorAll("[data-news-id]")].map((e) => Number(e.dataset.newsId));');

await runFlows('news-chart', async (run) => {
  run.acceptTermsBeforehand();
  const lastNews = Number(await (await fetch(`${run.ready.http}/api/lastnews`)).text());
  let page;

  await run.step('unseen news puts the red dot on the news entry', async () => {
    page = await run.launch();
    await page.waitHomeState('download');
    await page.waitVisible('aside .news-icon .news-badge');
    await run.screenshot('news-dot');
  });

  await run.step('the news view shows the first page and clears the dot', async () => {
    await page.clickText('aside .nav-link', 'Hírek');
    const ids = await waitFor('the first page of news', async () => {
      const shown = await cardIds(page);
      return shown.length && shown.every(Number.isInteger) ? shown : null;
    });
    assert.equal(ids[0], lastNews, `cards ${JSON.stringify(ids)}`);
    await page.waitHidden('aside .news-icon .news-badge');
    const marker = join(run.appData, 'flags', 'last_seen_news_id');
    assert.equal(readFileSync(marker, 'utf8').trim(), String(lastNews));
    // The sidebar re-renders its marks on the tick after the route change.
    await waitFor('the news entry marked active', async () =>
      await page.execute('return !!document.querySelector("aside li.active a[href=\'/news\']");'));
    await run.screenshot('news');
  });

  await run.step('the page buttons load the next page', async () => {
    const first = await cardIds(page);
    await page.clickText('.pagination .page-link', '2');
    const second = await waitFor('page 2', async () => {
      const ids = await cardIds(page);
      return ids.length && ids[0] !== first[0] ? ids : null;
    });
    assert.ok(Math.max(...second) < Math.min(...first), `page 2 holds older news: ${second}`);
    assert.equal(
        await page.execute(
            'return document.querySelector(".pagination .active").innerText.trim();'),
        '2');
    await run.screenshot('news-page-2');
  });

  await run.step('"Több" opens the item in the detail dialog, the close button ends it', async () => {
    const title = await page.execute(
        'return document.querySelector("[data-news-id] .fw-bold").innerText.trim();');
    await page.clickText('[data-news-id] button', 'Több');
    await page.waitVisible('#newsModal');
    await page.waitScript(
        'the dialog title',
        'return document.querySelector("#newsModal .modal-title").innerText.includes(arguments[0]);',
        [title]);
    await run.screenshot('news-detail');
    await page.click('#newsModal .btn-close');
    await page.waitHidden('#newsModal');
  });

  await run.step('the chart shows its figures and the day range', async () => {
    await page.clickText('aside .nav-link', 'Statisztika');
    await page.waitText('Elmúlt 24 óra');
    await page.waitVisible('.apexcharts-canvas');
    await page.waitScript(
        'the three figures',
        'return [...document.querySelectorAll("[data-figure] .fs-2")].length === 3;');
    await run.screenshot('chart-day');
  });

  for (const [label, title, endpoint] of [
           ['7 nap', 'Elmúlt 7 nap', '/api/chart/week'],
           ['1 hónap', 'Elmúlt 1 hónap', '/api/chart/month'],
           ['24 óra', 'Elmúlt 24 óra', '/api/chart/day'],
  ]) {
    await run.step(`the range "${label}" loads ${endpoint}`, async () => {
      await run.control('reset', {});
      await page.clickText('.chart-range-button', label);
      await page.waitText(title);
      await page.waitScript(
          'the active range',
          'return document.querySelector(".chart-range-button.active").innerText.trim();');
      assert.equal(
          await page.execute(
              'return document.querySelector(".chart-range-button.active").innerText.trim();'),
          label);
      await page.waitVisible('.apexcharts-canvas');
      const requests = await run.control('requests');
      assert.ok(requests.some((r) => r.url === endpoint), `${endpoint} was asked`);
      await run.screenshot(`chart-${endpoint.split('/').pop()}`);
    });
  }

  await run.step('closing the window ends the launcher with 0', async () => {
    assert.equal(await run.close(), '0');
  });
});
