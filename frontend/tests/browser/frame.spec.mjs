import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, serviceUrl, setFaults, shellCalls } from './support/page.mjs';
import { docScreenshot } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

// The home view's grid: the frame has handed the page area to the routed view.
const homeShown = (page) => page.locator('.page-wrapper .v-grid').waitFor();

const UPDATE_OFFER = {
  rid: 7,
  currentVersion: '1.2.0',
  version: '1.3.0',
  date: '2026-12-01T10:00:00Z',
  body: 'Javítások',
  rawJson: {},
};

describe('frame screens', () => {
  it('shows the loading screen while the status check runs', async () => {
    await setFaults({ '/api/status': { delayMs: 4000 } });
    const { page, context } = await openPage(browser);
    await page.locator('.page-wrapper .progress:has(.progress-bar-indeterminate)').waitFor();
    assert.equal(await page.locator('.page-wrapper img[alt="Pallund"]').getAttribute('height'), '60');
    await docScreenshot(page, 'frame-loading');
    await context.close();
  });

  it('shows the connection error with its code and retries', async () => {
    await setFaults({ '/api/status': { status: 503, body: 'down' } });
    const { page, context } = await openPage(browser);
    await page.getByText('Nem sikerült csatlakozni a Pallund szervereihez.').waitFor();
    assert.match(await page.locator('p.text-secondary').innerText(), /Hibakód: ERR_BAD_RESPONSE/);
    await docScreenshot(page, 'frame-error');
    await resetFaults();
    await page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await homeShown(page);
    await context.close();
  });

  it('offers a mandatory update and shows its progress', async () => {
    const { page, context, console } = await openPage(browser, {
      shell: {
        answers: {
          'plugin:updater|check': { reply: UPDATE_OFFER },
          'plugin:updater|download_and_install': {
            eventArg: 'channel',
            events: [
              { event: 'Started', data: { contentLength: 1000 } },
              { event: 'Progress', data: { chunkLength: 999 } },
            ],
            never: true,
          },
        },
      },
    });
    await page.getByText('Új verzió érhető el.').waitFor();
    await docScreenshot(page, 'frame-update');
    // The sidebar leads nowhere while the update is due.
    await page.locator('aside a[href="/settings"]').click();
    assert.equal(new URL(page.url()).pathname, '/');
    await page.getByRole('button', { name: 'Frissítés letöltése' }).click();
    const bar = page.locator('.progress-bar[aria-valuenow]');
    await page.waitForFunction(() => document.querySelector('.progress-bar[aria-valuenow="99"]'));
    assert.equal(await bar.getAttribute('aria-valuemax'), '100');
    const [call] = await shellCalls(page, 'plugin:updater|download_and_install');
    assert.equal(call.args.rid, 7);
    assert.ok(console.some((line) => line.text === 'found update v1.3.0'));
    assert.ok(console.some((line) => line.text === 'downloaded 999 from 1000'));
    await docScreenshot(page, 'frame-update-progress');
    await context.close();
  });

  it('offers a retry when the update check fails', async () => {
    const { page, context } = await openPage(browser, {
      shell: { answers: { 'plugin:updater|check': { reject: 'error sending request' } } },
    });
    await page.getByText('Nem sikerült ellenőrizni a launcher frissítéseit.').waitFor();
    await docScreenshot(page, 'frame-update-check-failed');
    await page.evaluate(() => window.__shellDouble.answer('plugin:updater|check', { reply: null }));
    await page.getByRole('button', { name: 'Újrapróbálkozás' }).click();
    await homeShown(page);
    await context.close();
  });

  it('keeps the terms dialog up until the box is ticked and accepted', async () => {
    const { page, context } = await openPage(browser, { shell: { answers: { has_flag: { reply: false } } } });
    const dialog = page.locator('#tosModal');
    await dialog.waitFor({ state: 'visible' });
    const accept = page.getByRole('button', { name: 'Folytatás' });
    assert.equal(await accept.isDisabled(), true);
    await page.keyboard.press('Escape');
    await page.mouse.click(20, 20);
    await page.waitForTimeout(400);
    assert.equal(await dialog.isVisible(), true);
    await docScreenshot(page, 'frame-terms');
    await page.locator('#tosModal .form-check-input').check();
    await accept.click();
    await dialog.waitFor({ state: 'hidden' });
    assert.deepEqual((await shellCalls(page, 'set_flag')).map((c) => c.args), [{ name: 'accepted_tos' }]);
    await context.close();
  });
});

describe('frame behaviour', () => {
  it('shows the routed view after the checks, with the sidebar marking it', async () => {
    const { page, context } = await openPage(browser, {
      path: '/settings',
      shell: { answers: { has_unread_news: { reply: true } } },
    });
    await page.locator('.page-wrapper h2', { hasText: 'Beállítások' }).waitFor();
    assert.match(await page.locator('aside li.active').innerText(), /Beállítások/);
    const activeColour = (part) => page.locator(`aside li.active ${part}`).evaluate((el) => getComputedStyle(el).color);
    assert.deepEqual([await activeColour('.nav-link-icon'), await activeColour('.nav-link-title')], ['rgb(65, 122, 211)', 'rgb(65, 122, 211)']);
    await page.locator('aside .news-badge').waitFor();
    const [unread] = await shellCalls(page, 'has_unread_news');
    const latest = await (await fetch(serviceUrl + '/api/lastnews')).json();
    assert.deepEqual(unread.args, { latestNewsId: latest });
    await docScreenshot(page, 'frame-view');
    await page.locator('aside a[href="/chart"]').click();
    await page.locator('.page-wrapper h2', { hasText: 'Statisztika' }).waitFor();
    await page.getByRole('button', { name: 'Jogi dokumentumok' }).click();
    await page.waitForFunction(() => window.__shellDouble.calls.some((c) => c.name === 'plugin:opener|open_url'));
    await context.close();
  });

  it('blocks the reload keys and the context menu', async () => {
    const { page, context } = await openPage(browser);
    await homeShown(page);
    const outcome = await page.evaluate(() => {
      const seen = [];
      document.addEventListener('keydown', (e) => seen.push(e.key));
      const press = (init) => {
        const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
        document.body.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.body.dispatchEvent(menu);
      return {
        f5: press({ key: 'F5' }),
        f7: press({ key: 'F7' }),
        ctrlR: press({ key: 'r', ctrlKey: true }),
        ctrlShiftR: press({ key: 'R', ctrlKey: true, shiftKey: true }),
        menu: menu.defaultPrevented,
        seen,
      };
    });
    assert.deepEqual(outcome, { f5: true, f7: true, ctrlR: true, ctrlShiftR: false, menu: true, seen: ['R'] });
    // A real F5 keeps the page: a reload would start the status check again.
    await page.evaluate(() => (window.__marker = 1));
    await page.keyboard.press('F5');
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.__marker), 1);
    await context.close();
  });

  it('applies the theme: dark, no text selection outside inputs, light badges', async () => {
    const { page, context } = await openPage(browser);
    await homeShown(page);
    const looks = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.innerHTML = '<p>szöveg</p><input value="x"><span class="badge bg-vip-lt">VIP</span><span class="bg-warning-lt">w</span>';
      document.querySelector('.page-wrapper').append(probe);
      const style = (selector) => getComputedStyle(probe.querySelector(selector));
      const body = getComputedStyle(document.body);
      return {
        theme: document.body.getAttribute('data-bs-theme'),
        background: body.backgroundColor,
        font: body.fontFamily,
        paragraph: style('p').userSelect,
        input: style('input').userSelect,
        vip: [style('.bg-vip-lt').color, style('.bg-vip-lt').backgroundColor],
        warning: [style('.bg-warning-lt').color, style('.bg-warning-lt').backgroundColor],
        sidebar: getComputedStyle(document.querySelector('aside')).width,
      };
    });
    assert.deepEqual(looks, {
      theme: 'dark',
      background: 'rgb(25, 25, 30)',
      font: '"Roboto Condensed", sans-serif',
      paragraph: 'none',
      input: 'text',
      vip: ['rgb(243, 214, 90)', 'rgba(243, 214, 90, 0.3)'],
      warning: ['rgb(255, 193, 7)', 'rgba(255, 193, 7, 0.3)'],
      sidebar: '240px',
    });
    await context.close();
  });
});
