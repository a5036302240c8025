import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openPage, screenshot, shellCalls } from './support/page.mjs';
import { answer, docScreenshot, waitForCalls } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

const INSTALLED = { check_client_update: { reply: { has_update: false, installed_version: '1.0.0', latest_version: '1.0.0' } } };
const field = (page, name) => page.locator(`[data-field="${name}"]`);
const changeButton = (page) => page.getByRole('button', { name: 'Telepítési útvonal módosítása' });
const removeButton = (page) => page.getByRole('button', { name: 'Kliens eltávolítása' });

async function openSettings(answers = {}) {
  const opened = await openPage(browser, { path: '/settings', shell: { answers } });
  await opened.page.locator('.page-wrapper h2', { hasText: 'Beállítások' }).waitFor();
  return opened;
}

// Leaves the view and comes back, so it starts again from its initial state.
async function reenter(page) {
  await page.locator('aside a[href="/chart"]').click();
  await page.locator('.page-wrapper h2', { hasText: 'Statisztika' }).waitFor();
  await page.locator('aside a[href="/settings"]').click();
  await page.locator('.page-wrapper h2', { hasText: 'Beállítások' }).waitFor();
}

async function messages(page) {
  return (await shellCalls(page, 'plugin:dialog|message')).map((c) => c.args);
}

describe('settings view', () => {
  it('shows the versions and opens the install folder', async () => {
    const { page, context } = await openSettings({ ...INSTALLED, open_install_dir: { reject: 'FOLDER_NOT_FOUND' } });
    await field(page, 'launcher-version').filter({ hasText: 'v1.2.0' }).waitFor();
    await field(page, 'client-version').filter({ hasText: 'v1.0.0' }).waitFor();
    assert.equal((await field(page, 'install-path').innerText()).trim(), '/home/player/Pallund');
    assert.equal(await removeButton(page).isVisible(), true);
    await docScreenshot(page, 'view-settings');
    await field(page, 'install-path').click();
    const [opened] = await waitForCalls(page, 'open_install_dir');
    assert.deepEqual(opened.args, { folderName: '/home/player/Pallund' });
    await waitForCalls(page, 'plugin:dialog|message');
    assert.deepEqual(await messages(page), [{ message: 'Hiba történt a mappa megnyitása közben!', title: 'Pallund', kind: 'error' }]);
    await context.close();
  });

  it('shows "Nincs telepítve." without a client, and N/A without a stored path', async () => {
    const { page, context } = await openSettings({ 'plugin:app|version': { reject: 'nope' } });
    await field(page, 'client-version').filter({ hasText: 'Nincs telepítve.' }).waitFor();
    assert.equal(await field(page, 'client-version').locator('.text-danger').count(), 1);
    assert.equal(await removeButton(page).count(), 0);
    assert.equal(await field(page, 'launcher-version').innerText(), 'N/A');
    await answer(page, 'load_install_path', { reject: 'IO hiba' });
    await reenter(page);
    await field(page, 'install-path').filter({ hasText: 'N/A' }).waitFor();
    assert.equal((await field(page, 'client-version').innerText()).trim(), 'Nincs telepítve.');
    await context.close();
  });

  it('moves the installation to a chosen folder after the write check', async () => {
    const { page, context } = await openSettings({
      ...INSTALLED,
      'plugin:dialog|open': { reply: '/home/x/Games//' },
      save_install_path: { reply: null, delayMs: 300 },
    });
    await field(page, 'client-version').filter({ hasText: 'v1.0.0' }).waitFor();
    await answer(page, 'check_client_update', { reply: { has_update: false, installed_version: null, latest_version: '1.0.0' } });
    await changeButton(page).click();
    assert.equal(await changeButton(page).isDisabled(), true);
    const [choice] = await waitForCalls(page, 'plugin:dialog|open');
    assert.deepEqual(choice.args, { title: 'Válaszd ki a telepítési útvonalat', directory: true, multiple: false });
    await field(page, 'install-path').filter({ hasText: '/home/x/Games/Pallund' }).waitFor();
    assert.deepEqual((await shellCalls(page, 'can_write_dir')).map((c) => c.args), [{ path: '/home/x/Games/Pallund' }]);
    assert.deepEqual((await shellCalls(page, 'save_install_path')).map((c) => c.args), [{ installPath: '/home/x/Games/Pallund' }]);
    await field(page, 'client-version').filter({ hasText: 'Nincs telepítve.' }).waitFor();
    const checks = await shellCalls(page, 'check_client_update');
    assert.equal(checks.at(-1).args.clientDir, '/home/x/Games/Pallund');
    assert.equal(await changeButton(page).isEnabled(), true);
    await context.close();
  });

  it('saves nothing when the folder choice is cancelled or the write check says no', async () => {
    const { page, context } = await openSettings(INSTALLED);
    await field(page, 'client-version').filter({ hasText: 'v1.0.0' }).waitFor();
    await changeButton(page).click();
    await waitForCalls(page, 'plugin:dialog|open');
    await page.waitForFunction(() => !document.querySelector('[data-field="client-version"]').closest('.card-body').querySelector('button:disabled'));

    await answer(page, 'plugin:dialog|open', { reply: '/' });
    await answer(page, 'can_write_dir', { reply: false });
    await changeButton(page).click();
    await waitForCalls(page, 'plugin:dialog|message');
    assert.deepEqual((await shellCalls(page, 'can_write_dir')).map((c) => c.args), [{ path: '/Pallund' }]);

    await answer(page, 'can_write_dir', { reject: 'Permission denied (os error 13)' });
    await changeButton(page).click();
    await waitForCalls(page, 'plugin:dialog|message', 2);
    assert.deepEqual(
      (await messages(page)).map((m) => m.message),
      [
        'A kiválasztott útvonalra a launcher nem tud telepíteni (hozzáférés megtagadva).\n\n' +
          'Válassz másik telepítési helyet, vagy futtasd a launchert rendszergazdaként.',
        'Nem sikerült ellenőrizni a mappa jogosultságát.\n\nPermission denied (os error 13)',
      ],
    );
    assert.equal((await shellCalls(page, 'save_install_path')).length, 0);
    assert.equal((await field(page, 'install-path').innerText()).trim(), '/home/player/Pallund');
    assert.equal(await changeButton(page).isEnabled(), true);
    await context.close();
  });

  it('uninstalls through the dialog and reloads the page', async () => {
    const { page, context } = await openSettings({ ...INSTALLED, uninstall_client: { reply: null, delayMs: 400 } });
    await removeButton(page).click();
    const dialog = page.locator('#uninstallModal');
    await dialog.waitFor({ state: 'visible' });
    assert.equal(await dialog.locator('.modal-title').innerText(), 'Pallund kliens eltávolítása');
    await page.keyboard.press('Escape');
    await page.mouse.click(20, 20);
    await page.waitForTimeout(400);
    assert.equal(await dialog.isVisible(), true);
    await screenshot(page, 'view-settings-uninstall');
    await dialog.locator('.form-check-input').check();
    await page.evaluate(() => (window.__beforeReload = true));
    await dialog.locator('.btn-danger').click();
    await dialog.locator('.btn-danger', { hasText: 'Eltávolítás folyamatban...' }).waitFor();
    assert.equal(await dialog.locator('.btn-link').isDisabled(), true);
    await page.waitForFunction(() => window.__beforeReload === undefined);
    await page.locator('.page-wrapper h2', { hasText: 'Beállítások' }).waitFor();
    const calls = await page.evaluate(() => window.__shellDouble.calls.map((c) => c.name));
    assert.ok(!calls.includes('uninstall_client'), 'the reload starts the page afresh');
    await context.close();
  });

  it('shows a failed uninstall, closes the dialog and stays', async () => {
    const { page, context } = await openSettings({
      ...INSTALLED,
      uninstall_client: { reject: 'A kliens jelenleg fut, zárd be a játékot!' },
    });
    await removeButton(page).click();
    const dialog = page.locator('#uninstallModal');
    await dialog.waitFor({ state: 'visible' });
    await dialog.locator('.btn-danger').click();
    await dialog.waitFor({ state: 'detached' });
    const [call] = await shellCalls(page, 'uninstall_client');
    assert.deepEqual(call.args, { deleteUserData: false });
    assert.deepEqual(await messages(page), [{ message: 'A kliens jelenleg fut, zárd be a játékot!', title: 'Pallund', kind: 'error' }]);
    assert.equal(await page.locator('.modal-backdrop').count(), 0);
    await page.locator('aside a[href="/news"]').click();
    await page.locator('.page-wrapper h2', { hasText: 'Hírek' }).waitFor();
    await context.close();
  });

  it('closes the dialog with "Mégse" and keeps navigation blocked while it is open', async () => {
    const { page, context } = await openSettings(INSTALLED);
    await removeButton(page).click();
    const dialog = page.locator('#uninstallModal');
    await dialog.waitFor({ state: 'visible' });
    await page.evaluate(() => document.querySelector('aside a[href="/news"]').click());
    await page.waitForTimeout(200);
    assert.equal(new URL(page.url()).pathname, '/settings');
    await dialog.getByRole('button', { name: 'Mégse' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await shellCalls(page, 'uninstall_client')).length, 0);
    await page.locator('aside a[href="/news"]').click();
    await page.locator('.page-wrapper h2', { hasText: 'Hírek' }).waitFor();
    await context.close();
  });
});
