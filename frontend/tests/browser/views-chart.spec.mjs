import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, screenshot, setFaults } from './support/page.mjs';
import { docScreenshot } from './support/views.mjs';
import { pointLimit } from '../../src/views/logic/chartReduce.js';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

const title = (page) => page.locator('.chart-header h3').innerText();
const chartDrawn = (page) => page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor();
// The labels the chart left visible (it thins them out to its tick amount).
async function xLabels(page) {
  const all = await page.locator('.apexcharts-xaxis-label').evaluateAll((els) => els.map((el) => el.textContent.trim()));
  const shown = all.filter((text) => text !== '');
  assert.ok(shown.length > 0, 'no x labels drawn');
  return shown;
}
const figure = (page, key) => page.locator(`[data-figure="${key}"] .fs-2`);

async function openChart() {
  const opened = await openPage(browser, { path: '/chart' });
  await chartDrawn(opened.page);
  return opened;
}

async function chooseRange(page, label) {
  await page.locator('.chart-range-button', { hasText: label }).click();
}

describe('statistics view', () => {
  it('draws each range with its labels, figures and tooltip', async () => {
    // The stand-in's own average ends in ".0" now and then, which shows without its fraction.
    await setFaults({ '/api/playeraverage': { body: '57.4' } });
    const requests = [];
    const { page, context } = await openChart();
    page.on('request', (r) => requests.push(new URL(r.url()).pathname));
    assert.match(await title(page), /Elmúlt 24 óra$/);
    assert.match(await figure(page, 'playerCount').innerText(), /^\d+$/);
    assert.equal(await figure(page, 'averagePlayers').innerText(), '57.4');
    assert.deepEqual(await page.locator('.chart-range-button').allInnerTexts(), ['24 óra', '7 nap', '1 hónap']);
    assert.equal(await page.locator('.chart-range-button.active').innerText(), '24 óra');
    assert.equal(await page.locator('[role="group"]').getAttribute('aria-label'), 'Grafikon időtartam váltó');
    for (const label of await xLabels(page)) assert.match(label, /^\d\d:\d\d$/);
    // The game server and the selected range wear the theme's primary colour.
    const lines = page.locator('.apexcharts-series path.apexcharts-area[fill="none"]');
    assert.deepEqual(await lines.evaluateAll((paths) => paths.map((p) => p.getAttribute('stroke'))), ['#417ad3', '#f59e0b']);
    const active = page.locator('.chart-range-button.active');
    assert.equal(await active.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(65, 122, 211)');
    const box = await page.locator('.apexcharts-canvas').boundingBox();
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.6);
    const tooltip = page.locator('.chart-tooltip');
    await tooltip.waitFor();
    assert.equal(await tooltip.locator('.chart-tooltip-row').count(), 2);
    assert.match(await tooltip.locator('.chart-tooltip-title').innerText(), /^\d\d:\d\d$/);
    assert.match(await tooltip.locator('.chart-tooltip-row').first().innerText(), /Játékszerver:\s*\d+ játékos/);
    const look = await page.locator('.apexcharts-tooltip').evaluate((el) => {
      const s = getComputedStyle(el);
      return [s.backgroundColor, s.borderTopColor, s.borderTopLeftRadius];
    });
    assert.deepEqual(look, ['rgb(29, 29, 32)', 'rgb(58, 58, 63)', '8px']);
    await docScreenshot(page, 'view-chart');
    // Choosing the selected range again asks for nothing.
    await chooseRange(page, '24 óra');
    await page.waitForTimeout(200);
    assert.deepEqual(requests.filter((p) => p.startsWith('/api/chart')), []);

    await chooseRange(page, '7 nap');
    await page.locator('.chart-header h3', { hasText: 'Elmúlt 7 nap' }).waitFor();
    await chartDrawn(page);
    for (const label of await xLabels(page)) assert.match(label, /^\d\d\.\d\d \d\d:\d\d$/);
    await screenshot(page, 'view-chart-week');

    await chooseRange(page, '1 hónap');
    await page.locator('.chart-header h3', { hasText: 'Elmúlt 1 hónap' }).waitFor();
    await chartDrawn(page);
    for (const label of await xLabels(page)) assert.match(label, /^\d\d\.\d\d$/);
    assert.deepEqual(
      requests.filter((p) => p.startsWith('/api/chart')),
      ['/api/chart/week', '/api/chart/month'],
    );
    await screenshot(page, 'view-chart-month');
    await context.close();
  });

  it('falls back to "/chart" for a missing day series only', async () => {
    await setFaults({ '/api/chart/day': { status: 404, body: 'nincs' }, '/api/chart/week': { status: 404, body: 'nincs' } });
    const requests = [];
    const { page, context, console } = await openPage(browser, { path: '/chart' });
    // The day series came from "/chart", so a chart is drawn at all.
    await chartDrawn(page);
    page.on('request', (r) => requests.push(new URL(r.url()).pathname));
    await chooseRange(page, '7 nap');
    await page.getByText('Nincs megjeleníthető adat.').waitFor();
    assert.equal(await figure(page, 'playerCount').innerText(), 'N/A');
    assert.ok(console.some((line) => line.type === 'error' && line.text === 'nincs'));
    assert.deepEqual(requests.filter((p) => p.startsWith('/api/chart')), ['/api/chart/week']);
    await screenshot(page, 'view-chart-empty');
    await context.close();
  });

  it('drops the answer of a range that was left before it came', async () => {
    await setFaults({ '/api/chart/week': { delayMs: 1500 } });
    const { page, context } = await openChart();
    await chooseRange(page, '7 nap');
    assert.equal(await page.locator('.placeholder-glow[aria-hidden="true"]').count(), 1);
    assert.equal(await page.locator('.chart-range-button', { hasText: '7 nap' }).isDisabled(), true);
    await chooseRange(page, '1 hónap');
    await page.locator('.chart-header h3', { hasText: 'Elmúlt 1 hónap' }).waitFor();
    await chartDrawn(page);
    await page.waitForTimeout(1800);
    assert.match(await title(page), /Elmúlt 1 hónap$/);
    for (const label of await xLabels(page)) assert.match(label, /^\d\d\.\d\d$/);
    assert.equal(await page.locator('.placeholder-glow[aria-hidden="true"]').count(), 0);
    await context.close();
  });

  it('shows N/A for figures that are missing or not numbers once the load has ended', async () => {
    await setFaults({ '/api/playeraverage': { body: 'sok' }, '/api/playerpeak': { status: 500 } });
    const { page, context } = await openChart();
    assert.match(await figure(page, 'playerCount').innerText(), /^\d+$/);
    assert.equal(await figure(page, 'peakPlayers').innerText(), 'N/A');
    assert.equal(await figure(page, 'averagePlayers').innerText(), 'N/A');
    assert.equal(await page.locator('[data-figure] .placeholder').count(), 0);
    await context.close();
  });

  it('stays responsive with a 100,000-point answer and draws no more points than its width shows', async () => {
    // A month and more at half-minute steps; one spike that the reduced chart must still reach.
    const count = 100000;
    const start = Date.now() - count * 30000;
    const point = (i, players) => ({ date: new Date(start + i * 30000).toISOString(), players });
    const server = Array.from({ length: count }, (_, i) => point(i, 40 + ((i * 7919) % 97)));
    server[61234].players = 4321;
    const connect = Array.from({ length: count }, (_, i) => point(i, 5 + ((i * 104729) % 23)));
    const body = JSON.stringify({ server, connect });
    const { page, context, console: lines } = await openPage(browser);
    await page.route('**/api/chart/day', (route) => route.fulfill({ status: 200, contentType: 'application/json', body }));
    await page.locator('aside .nav-link', { hasText: 'Statisztika' }).click();
    // Before the reduction the page stayed frozen far longer than this.
    await page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor({ timeout: 120000 });
    const drawn = await page
      .locator('.apexcharts-series path.apexcharts-area[fill="none"]')
      .evaluateAll((paths) => paths.map((p) => (p.getAttribute('d').match(/[MLC]/g) || []).length));
    const width = await page.locator('.chart-header').evaluate((el) => el.clientWidth);
    assert.equal(drawn.length, 2);
    for (const points of drawn) {
      assert.ok(points > 20 && points <= pointLimit(width, 2), `${points} points drawn in ${width} px`);
    }
    // The spike is drawn: the value axis reaches it.
    const values = await page.locator('.apexcharts-yaxis-label tspan').evaluateAll((els) => els.map((el) => Number(el.textContent)));
    const top = Math.max(...values.filter(Number.isFinite));
    assert.ok(top >= 4321, `the value axis ends at ${top}`);
    await screenshot(page, 'view-chart-100k');

    // The page answers the keyboard and clicks: another range, then another view.
    await page.locator('.chart-range-button', { hasText: '7 nap' }).focus();
    await page.keyboard.press('Enter');
    await page.locator('.chart-header h3', { hasText: 'Elmúlt 7 nap' }).waitFor();
    await chartDrawn(page);
    await page.locator('aside .nav-link', { hasText: 'Hírek' }).click();
    await page.locator('[data-news-id]').first().waitFor();
    assert.deepEqual(lines.filter((line) => line.type === 'pageerror'), []);
    await context.close();
  });
});

