// Failures the player must see, and waits that must end: each ends in a visible line or a short
// message with a way to try again.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, setFaults } from './support/page.mjs';
import { INSTALLED, answer, bottom, bottomState, progressInstall, waitForCalls } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

const failureLine = (page) => page.locator('[data-failure]');

async function openHome(answers = {}) {
  const opened = await openPage(browser, { shell: { answers } });
  await opened.page.locator('.page-wrapper .v-grid').waitFor();
  return opened;
}

describe('failures beside the button that comes back', () => {
  it('keeps a failed download\'s text until the next press', async () => {
    const { page, context } = await openHome({
      download_client: {
        events: [{ type: 'error', message: 'Nincs elég szabad hely a telepítési mappa meghajtóján' }],
        reject: 'Nincs elég szabad hely a telepítési mappa meghajtóján',
      },
    });
    await bottom(page).getByRole('button', { name: 'Kliens letöltése' }).click();
    await waitForCalls(page, 'is_client_installed', 2);
    await bottomState(page, 'download');
    await page.waitForTimeout(300);
    assert.equal(await failureLine(page).innerText(), 'Hiba: Nincs elég szabad hely a telepítési mappa meghajtóján');
    await answer(page, 'download_client', { never: true });
    await bottom(page).getByRole('button', { name: 'Kliens letöltése' }).click();
    await bottomState(page, 'downloading');
    assert.equal(await failureLine(page).count(), 0);
    await context.close();
  });

  it('keeps a failed update\'s text beside the update button', async () => {
    const { page, context } = await openHome({
      ...INSTALLED,
      check_client_update: { reply: { has_update: true, installed_version: '1.0.0', latest_version: '1.1.0' } },
      download_client: { events: [{ type: 'error', message: 'HTTP hiba: 503' }], reject: 'HTTP hiba: 503' },
    });
    await bottom(page).getByRole('button', { name: 'Játék frissítése' }).click();
    await waitForCalls(page, 'check_client_update', 2);
    await bottomState(page, 'update');
    await page.waitForTimeout(300);
    assert.equal(await failureLine(page).innerText(), 'Hiba: HTTP hiba: 503');
    await context.close();
  });

  it('keeps a failed verification\'s line beside the start button', async () => {
    const { page, context } = await openHome({
      ...INSTALLED,
      verify_install_checksums: { events: [{ type: 'error', message: 'HTTP hiba: 500' }], reject: 'HTTP hiba: 500', delayMs: 50 },
    });
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    await bottomState(page, 'start');
    await page.waitForTimeout(500);
    assert.equal(await failureLine(page).innerText(), 'Hiba: HTTP hiba: 500');
    assert.equal(await progressInstall(page), false);
    await answer(page, 'verify_install_checksums', { never: true });
    await bottom(page).getByRole('button', { name: 'Játék indítása' }).click();
    await bottomState(page, 'verifying');
    assert.equal(await failureLine(page).count(), 0);
    await context.close();
  });

  it('keeps a failed launcher update\'s text under its button', async () => {
    const { page, context } = await openPage(browser, {
      shell: {
        answers: {
          'plugin:updater|check': { reply: { rid: 7, currentVersion: '1.2.0', version: '1.3.0', date: null, body: '', rawJson: {} } },
          'plugin:updater|download_and_install': { reject: 'signature verification failed' },
        },
      },
    });
    await page.getByRole('button', { name: 'Frissítés letöltése' }).click();
    await failureLine(page).getByText('Hiba: signature verification failed').waitFor();
    await page.waitForTimeout(300);
    assert.equal(await failureLine(page).count(), 1);
    await context.close();
  });
});

describe('waits that end', () => {
  it('ends a failing client check in a message with a retry', async () => {
    const { page, context } = await openHome({ ...INSTALLED, check_client_update: { reject: 'HTTP hiba: 503' } });
    await bottomState(page, 'checkFailed');
    assert.equal(await bottom(page).locator('p.text-white').innerText(), 'Nem sikerült ellenőrizni a klienst.');
    assert.equal(await failureLine(page).innerText(), 'Hiba: HTTP hiba: 503');
    await answer(page, 'check_client_update', INSTALLED.check_client_update);
    await bottom(page).getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await bottomState(page, 'start');
    assert.equal(await failureLine(page).count(), 0);
    await context.close();
  });

  it('ends an unreadable install folder in a message with a retry', async () => {
    const { page, context } = await openHome({ load_install_path: { reject: 'IO hiba' } });
    await bottomState(page, 'checkFailed');
    assert.equal(await failureLine(page).innerText(), 'Hiba: IO hiba');
    await answer(page, 'load_install_path', { reply: { install_path: '/home/x/Pallund' } });
    await bottom(page).getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await bottomState(page, 'download');
    const [installed] = await waitForCalls(page, 'is_client_installed');
    assert.equal(installed.args.clientDir, '/home/x/Pallund');
    await context.close();
  });

  it('ends a failing version check of the settings view with a retry and enabled buttons', async () => {
    const { page, context } = await openPage(browser, { path: '/settings', shell: { answers: { check_client_update: { reject: 'HTTP hiba: 503' } } } });
    const row = page.locator('[data-field="client-version"]');
    await row.getByText('Nem sikerült ellenőrizni.').waitFor();
    assert.equal(await row.locator('.fa-spin').count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Telepítési útvonal módosítása' }).isDisabled(), false);
    await answer(page, 'check_client_update', INSTALLED.check_client_update);
    await row.getByRole('link', { name: 'Újrapróbálkozás' }).click();
    await row.getByText('v1.0.0').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Kliens eltávolítása' }).isDisabled(), false);
    await context.close();
  });

  it('says why a folder change failed and enables the buttons again', async () => {
    const { page, context } = await openPage(browser, {
      path: '/settings',
      shell: {
        answers: {
          ...INSTALLED,
          'plugin:dialog|open': { reply: '/home/x/Games' },
          save_install_path: { reject: 'Permission denied (os error 13)' },
        },
      },
    });
    await page.locator('[data-field="client-version"]').getByText('v1.0.0').waitFor();
    await page.getByRole('button', { name: 'Telepítési útvonal módosítása' }).click();
    const [shown] = await waitForCalls(page, 'plugin:dialog|message');
    assert.deepEqual(shown.args, {
      message: 'Nem sikerült módosítani a telepítési útvonalat.\n\nPermission denied (os error 13)',
      title: 'Pallund',
      kind: 'error',
    });
    await page.waitForFunction(() => !document.querySelector('[data-field="client-version"]').closest('.card-body').querySelector('button:disabled'));
    assert.match(await page.locator('[data-field="install-path"]').innerText(), /\/home\/player\/Pallund$/);
    await context.close();
  });

  it('ends a failing news page in a message with a retry, on the first page and after it', async () => {
    await setFaults({ '/api/news/1': { status: 500 } });
    const { page, context } = await openPage(browser, { path: '/news' });
    await page.locator('[data-news-failure]').getByText('Nem sikerült betölteni a híreket.').waitFor();
    assert.equal(await page.locator('h1 .fa-spin').count(), 0);
    await setFaults({ '/api/news/2': { status: 503 } });
    await page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await page.locator('.news-card').first().waitFor();
    await page.locator('ul.pagination a', { hasText: '2' }).click();
    await page.locator('[data-news-failure]').waitFor();
    assert.equal(await page.locator('.news-card .fw-bold').first().innerText(), 'Téli Derby Bajnokság');
    await resetFaults();
    await page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await page.locator('.news-card .fw-bold', { hasText: 'Gyémánt tagság érkezik' }).waitFor();
    assert.equal(await page.locator('[data-news-failure]').count(), 0);
    await context.close();
  });

  it('gives up on answers that never come: status, news and statistics', async () => {
    const silent = { delayMs: 60000 };
    const faults = { '/api/news/1': silent, '/api/chart/day': silent, '/api/playerpeak': silent };
    await setFaults(faults);
    const [news, chart] = await Promise.all([openPage(browser, { path: '/news' }), openPage(browser, { path: '/chart' })]);
    const started = Date.now();
    // Both have passed their status check; a third page then waits for its own.
    await Promise.all([news.page, chart.page].map((p) => p.locator('.page-wrapper h2').waitFor()));
    await setFaults({ ...faults, '/api/status': silent });
    const frame = await openPage(browser);
    await Promise.all([
      news.page.locator('[data-news-failure]').waitFor({ timeout: 40000 }),
      chart.page.locator('[data-chart-failure]').waitFor({ timeout: 40000 }),
      frame.page.getByText('Hibakód: ETIMEDOUT').waitFor({ timeout: 40000 }),
    ]);
    await frame.context.close();
    assert.ok(Date.now() - started >= 15000, 'gave up before the time limit');
    assert.equal(await chart.page.locator('[data-figure="peakPlayers"] .fs-2').innerText(), 'N/A');
    assert.equal(await chart.page.locator('.placeholder').count(), 0);
    await resetFaults();
    await chart.page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await chart.page.locator('.apexcharts-canvas .apexcharts-series').first().waitFor();
    assert.match(await chart.page.locator('[data-figure="peakPlayers"] .fs-2').innerText(), /^\d+$/);
    assert.equal(await chart.page.locator('[data-chart-failure]').count(), 0);
    await Promise.all([news.context.close(), chart.context.close()]);
  });
});
