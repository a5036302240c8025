import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, screenshot, setFaults } from './support/page.mjs';
import { INSTALLED, answer, bottom, bottomState, docScreenshot, emit, progressInstall, waitForCalls } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

async function openHome(answers = {}) {
  const opened = await openPage(browser, { shell: { answers } });
  await opened.page.locator('.page-wrapper .v-grid').waitFor();
  return opened;
}

describe('home view', () => {
  it('shows the event, the players, the links and the download button', async () => {
    const { page, context } = await openHome();
    await page.locator('h2', { hasText: 'Téli Derby Bajnokság' }).waitFor();
    assert.equal(await page.locator('h2.fs-2').innerText(), 'December 20., szombat 20:00');
    await page.locator('.badge b').waitFor();
    assert.match(await page.locator('.badge.bg-blue-lt').innerText(), /^\s*\d+ online játékos\s*$/);
    await bottomState(page, 'download');
    assert.equal(await bottom(page).locator('button').innerText(), ' Kliens letöltése ');
    const background = await page.locator('.v-grid').evaluate((el) => getComputedStyle(el).backgroundImage);
    assert.match(background, /linear-gradient.*linear-gradient.*\/img\/event\.svg/);
    const [installed] = await waitForCalls(page, 'is_client_installed');
    assert.deepEqual(installed.args, { clientDir: '/home/player/Pallund' });
    const names = await page.evaluate(() => window.__shellDouble.calls.map((c) => c.name));
    assert.ok(names.indexOf('load_install_path') < names.indexOf('is_client_installed'));
    for (const name of ['Discord', 'Fórum', 'Weboldal']) await page.getByRole('button', { name }).click();
    const opened = await waitForCalls(page, 'plugin:opener|open_url', 3);
    assert.deepEqual(
      opened.map((c) => c.args.url),
      ['https://discord.gg/pallund', 'https://forum.pallund.hu', 'https://pallund.hu'],
    );
    await docScreenshot(page, 'view-home');
    await context.close();
  });

  it('shows the player badge in white on its light blue, as its classes ask', async () => {
    const { page, context } = await openHome();
    const badge = page.locator('.badge.bg-blue-lt.text-white');
    await badge.locator('b').waitFor();
    const look = await badge.evaluate((el) => [getComputedStyle(el).color, getComputedStyle(el).backgroundColor]);
    assert.deepEqual(look, ['rgb(255, 255, 255)', 'rgba(65, 122, 211, 0.3)']);
    await context.close();
  });

  it('falls back to a banner and "Pallund" without an event, and spins without a count', async () => {
    await setFaults({ '/api/event': { body: '' }, '/api/playercount': { status: 500 } });
    const { page, context } = await openHome({ load_install_path: { reply: { install_path: '' } } });
    await bottomState(page, 'download');
    assert.equal(await page.locator('.v-col-10 h2').innerText(), 'Pallund');
    assert.equal(await page.locator('.badge.bg-blue-lt .fa-spin').count(), 1);
    const background = await page.locator('.v-grid').evaluate((el) => el.style.backgroundImage);
    assert.match(background, /\/banner\/[1-6]\.webp/);
    const [installed] = await waitForCalls(page, 'is_client_installed');
    assert.equal(installed.args.clientDir, '/home/player/Pallund');
    await context.close();
  });

  it('starts nothing when the install path cannot be read', async () => {
    const { page, context } = await openHome({ load_install_path: { reject: 'IO hiba' } });
    await bottomState(page, 'checkFailed');
    await page.waitForTimeout(500);
    const requests = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    assert.ok(requests.includes('/api/status'));
    const names = await page.evaluate(() => window.__shellDouble.calls.map((c) => c.name));
    assert.ok(names.includes('load_install_path'));
    assert.ok(!names.includes('is_client_installed'));
    assert.deepEqual(requests.filter((p) => p === '/api/playercount' || p === '/api/event'), []);
    assert.match(await page.locator('.v-grid').evaluate((el) => el.style.backgroundImage), /\/banner\/1\.webp/);
    await context.close();
  });

  it('keeps checking while the client check runs', async () => {
    const { page, context } = await openHome({ is_client_installed: { never: true } });
    await bottomState(page, 'checking');
    assert.equal(await bottom(page).locator('p').innerText(), 'Frissítések keresése...');
    assert.equal(await bottom(page).locator('.progress-bar-indeterminate').count(), 1);
    await screenshot(page, 'view-home-checking');
    await context.close();
  });

  it('offers the update before the start button when one is due', async () => {
    const { page, context } = await openHome({
      ...INSTALLED,
      check_client_update: { reply: { has_update: true, installed_version: '1.0.0', latest_version: '1.1.0' } },
      download_client: { never: true },
    });
    await bottomState(page, 'update');
    await bottom(page).getByRole('button', { name: 'Játék frissítése' }).click();
    await bottomState(page, 'downloading');
    assert.equal(await bottom(page).locator('p').innerText(), 'Frissítés...');
    await emit(page, 'client:progress', { type: 'download', downloaded: 1572864, total: 3145728, percent: 50 });
    await page.getByText('Frissítés... (1.5 MB / 3.0 MB)').waitFor();
    await screenshot(page, 'view-home-updating');
    await context.close();
  });

  it('downloads with progress, blocks navigation and ends on the start button', async () => {
    const { page, context } = await openHome({ download_client: { never: true } });
    await bottom(page).getByRole('button', { name: 'Kliens letöltése' }).click();
    const [call] = await waitForCalls(page, 'download_client');
    assert.deepEqual(Object.keys(call.args).sort(), ['eventName', 'manifestUrl', 'targetDir']);
    assert.equal(call.args.eventName, 'client:progress');
    assert.match(call.args.manifestUrl, /\/data\/latest\.json$/);
    await emit(page, 'client:progress', { type: 'status', message: 'manifest' });
    await emit(page, 'client:progress', { type: 'download', downloaded: 1572864, total: 3145728, percent: 50 });
    await page.getByText('Letöltés... (1.5 MB / 3.0 MB)').waitFor();
    await emit(page, 'client:progress', { type: 'extract', current: 9, total: 10, percent: 99.9, file: 'x' });
    await page.getByText('Kicsomagolás... (99%)').waitFor();
    const bar = bottom(page).locator('.progress-bar');
    assert.equal(await bar.getAttribute('aria-valuenow'), '99.9');
    assert.equal(await bar.evaluate((el) => el.style.width), '99.9%');
    assert.deepEqual(await progressInstall(page), { percent: 99.9, text: 'Kicsomagolás... (99%)' });
    await screenshot(page, 'view-home-downloading');
    await page.locator('aside a[href="/news"]').click();
    await page.waitForTimeout(200);
    assert.equal(new URL(page.url()).pathname, '/');
    await answer(page, 'is_client_installed', INSTALLED.is_client_installed);
    await answer(page, 'check_client_update', INSTALLED.check_client_update);
    await emit(page, 'client:progress', { type: 'done', version: '1.0.0' });
    await bottomState(page, 'start');
    assert.equal(await bottom(page).locator('small.text-muted').innerText(), 'v1.0.0');
    assert.equal(await progressInstall(page), false);
    assert.equal(await page.evaluate(() => window.__shellDouble.listeners('client:progress')), 0);
    await context.close();
  });

  it('shows an unknown size as megabytes alone with a running bar', async () => {
    const { page, context } = await openHome({ download_client: { never: true } });
    await bottom(page).getByRole('button', { name: 'Kliens letöltése' }).click();
    await waitForCalls(page, 'download_client');
    await emit(page, 'client:progress', { type: 'download', downloaded: 12.3 * 1048576, total: null, percent: null });
    await page.getByText('Letöltés... (12.3 MB)').waitFor();
    assert.equal(await bottom(page).locator('.progress-bar-indeterminate').count(), 1);
    await context.close();
  });

  it('brings the download button back after a failed download, with the text on the console as well', async () => {
    const { page, context, console } = await openHome({
      download_client: { events: [{ type: 'error', message: 'ACCESS_DENIED' }], reject: 'ACCESS_DENIED' },
    });
    await bottom(page).getByRole('button', { name: 'Kliens letöltése' }).click();
    await waitForCalls(page, 'is_client_installed', 2);
    await bottomState(page, 'download');
    assert.ok(console.some((line) => line.type === 'error' && line.text === 'ACCESS_DENIED'));
    assert.equal(await progressInstall(page), false);
    await context.close();
  });

  it('verifies and starts the client', async () => {
    const { page, context } = await openHome({ ...INSTALLED, verify_install_checksums: { never: true } });
    await bottomState(page, 'start');
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    const [call] = await waitForCalls(page, 'verify_install_checksums');
    assert.equal(call.args.eventName, 'client:checksum_progress');
    assert.equal(call.args.installPath, '/home/player/Pallund');
    assert.match(call.args.checksumJsonUrl, /\/data\/checksum\.json$/);
    await emit(page, 'client:checksum_progress', { type: 'status', message: 'fetchchecksum' });
    await page.getByText('Fájlok ellenőrzése...', { exact: true }).waitFor();
    await emit(page, 'client:checksum_progress', { type: 'status', message: '8 fájl ellenőrzése' });
    await page.getByText('8 fájl ellenőrzése').waitFor();
    await emit(page, 'client:checksum_progress', { type: 'progress', checked: 1, total: 8, percent: 12.5, file: 'a', status: 'Ok' });
    await page.getByText('Fájlok ellenőrzése... (1/8)').waitFor();
    assert.equal(await bottom(page).locator('.progress-bar').getAttribute('aria-valuenow'), '13');
    await screenshot(page, 'view-home-verifying');
    await emit(page, 'client:checksum_progress', { type: 'status', message: 'ok' });
    await emit(page, 'client:checksum_progress', { type: 'done', all_ok: true, results: [] });
    await page.getByText('Kliens indítása...').waitFor();
    assert.equal(await page.evaluate(() => window.__shellDouble.listeners('client:checksum_progress')), 0);
    await context.close();
  });

  it('shows a verification error, then the start button again', async () => {
    const { page, context } = await openHome({
      ...INSTALLED,
      verify_install_checksums: { events: [{ type: 'error', message: 'HTTP hiba: 500' }], reject: 'HTTP hiba: 500', delayMs: 50 },
    });
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    await bottomState(page, 'start');
    assert.equal(await progressInstall(page), false);
    await context.close();
  });

  it('keeps "Frissítés ellenőrzése sikertelen." when the follow-up check fails', async () => {
    const { page, context } = await openHome({ ...INSTALLED, verify_install_checksums: { never: true } });
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    await waitForCalls(page, 'verify_install_checksums');
    await answer(page, 'check_client_update', { reject: 'HTTP hiba: 503' });
    await emit(page, 'client:checksum_progress', { type: 'done', all_ok: false, results: [] });
    await page.getByText('Frissítés ellenőrzése sikertelen.').waitFor();
    assert.equal(await bottom(page).locator('.progress-bar').getAttribute('aria-valuenow'), '100');
    await context.close();
  });

  it('lets navigation go again when the client check fails after a failed verification', async () => {
    const { page, context } = await openHome({ ...INSTALLED, verify_install_checksums: { never: true } });
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    await waitForCalls(page, 'verify_install_checksums');
    await answer(page, 'check_client_update', { reply: { has_update: true, installed_version: '0.0.0', latest_version: '1.0.0' } });
    await answer(page, 'is_client_installed', { reject: 'IO hiba' });
    await emit(page, 'client:checksum_progress', { type: 'done', all_ok: false, results: [] });
    await bottomState(page, 'checkFailed');
    await page.waitForFunction(
      () => document.querySelector('#app').__vue_app__.config.globalProperties.$store.state.progressInstall === false,
    );
    await page.locator('aside a[href="/news"]').click();
    await page.locator('.page-wrapper h2', { hasText: 'Hírek' }).waitFor();
    await context.close();
  });

  it('polls every 30 seconds and stops when the view is left', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const { installShellDouble } = await import('../support/shell-double.js');
    await context.addInitScript(installShellDouble, {});
    const page = await context.newPage();
    await page.clock.install();
    const polls = [];
    page.on('request', (request) => {
      const p = new URL(request.url()).pathname;
      if (p === '/api/playercount' || p === '/api/event') polls.push(p);
    });
    await page.goto(process.env.PALLUND_PAGE_URL + '/');
    await page.locator('.page-wrapper .v-grid').waitFor();
    await page.locator('.badge b').waitFor();
    assert.deepEqual(polls.sort(), ['/api/event', '/api/playercount']);
    await page.clock.runFor(30000);
    // The page's own timers are held by the clock, so the wait happens out here.
    for (let i = 0; i < 100 && polls.length < 4; i += 1) await new Promise((r) => setTimeout(r, 50));
    assert.equal(polls.length, 4);
    await page.locator('aside a[href="/settings"]').click();
    await page.locator('.page-wrapper h2', { hasText: 'Beállítások' }).waitFor();
    await page.clock.runFor(90000);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(polls.length, 4);
    await context.close();
  });
});
