// The settings view: an installed client moved to another folder through the folder choice, then
// removed while the player's own data stays.

import assert from 'node:assert/strict';
import {existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {waitFor} from '../window/webdriver.mjs';

import {runFlows} from './harness.mjs';

const GAME = 'Multi Theft Auto.exe';
const field = (page, name) => page.execute(
    'return document.querySelector(`[data-field="${arguments[0]}"]`)?.innerText.trim();', [name]);

await runFlows('settings-folder', async (run) => {
  run.acceptTermsBeforehand();
  const state = await run.control('state');
  const moved = join(run.folderChoice, 'Pallund');
  const config = join(run.appData, 'launcher_config.json');
  let page;

  await run.step('an installed client shows its folder and version in the settings', async () => {
    page = await run.launch();
    await page.waitHomeState('download');
    await page.clickText('.v-col-2 button', 'Kliens letöltése');
    await page.waitHomeState('start', 60000);
    await page.clickText('aside .nav-link', 'Beállítások');
    await waitFor(
        'the client version',
        async () => (await field(page, 'client-version')) === `v${state.clientVersion}`);
    assert.equal(await field(page, 'install-path'), run.shownPath(run.installDir));
    assert.equal(await field(page, 'launcher-version'), 'v1.2.0');
    await run.screenshot('settings');
  });

  await run.step('the chosen folder gets the installation and the old one keeps none', async () => {
    mkdirSync(run.folderChoice, {recursive: true});
    await page.clickText('.btn-outline-primary', 'Telepítési útvonal módosítása');
    await waitFor(
        'the new folder',
        async () => (await field(page, 'install-path')) === run.shownPath(moved));
    await waitFor(
        'the version in the new folder',
        async () => (await field(page, 'client-version')) === `v${state.clientVersion}`);
    assert.equal(JSON.parse(readFileSync(config, 'utf8')).install_path, run.shownPath(moved));
    assert.ok(existsSync(join(moved, GAME)), 'the game is in the new folder');
    assert.equal(
        JSON.parse(readFileSync(join(moved, 'version.json'), 'utf8')).version, state.clientVersion);
    assert.ok(!existsSync(run.installDir), 'nothing is left in the old folder');
    assert.deepEqual(run.dialogs(), [], 'no message box');
    await run.screenshot('settings-moved');
  });

  await run.step('the home view starts the client from the new folder', async () => {
    await page.clickText('aside .nav-link', 'Csatlakozás');
    await page.waitHomeState('start');
    await page.clickText('aside .nav-link', 'Beállítások');
    await waitFor(
        'the settings', async () => (await field(page, 'install-path')) === run.shownPath(moved));
  });

  await run.step('uninstalling without the user data keeps the player\'s own folders', async () => {
    mkdirSync(join(moved, 'screenshots'), {recursive: true});
    writeFileSync(join(moved, 'screenshots', 'derby.png'), 'a screenshot');
    mkdirSync(join(moved, 'MTA', 'config'), {recursive: true});
    writeFileSync(join(moved, 'MTA', 'config', 'player.xml'), '<config/>');
    await waitFor(
        'the installed version',
        async () => (await field(page, 'client-version')) === `v${state.clientVersion}`);
    await page.clickText('.btn-outline-danger', 'Kliens eltávolítása');
    await page.waitVisible('#uninstallModal');
    await run.screenshot('uninstall-dialog');
    assert.equal(
        await page.execute('return document.querySelector("#uninstallModal input").checked;'),
        false);
    await page.clickText('#uninstallModal .btn-danger', 'Eltávolítás');
    // The page reloads and comes back to the settings with nothing installed.
    await page.waitText('Nincs telepítve.', 30000);
    assert.ok(!existsSync(join(moved, GAME)), 'the game files are gone');
    assert.ok(!existsSync(join(moved, 'version.json')));
    assert.equal(readFileSync(join(moved, 'screenshots', 'derby.png'), 'utf8'), 'a screenshot');
    assert.equal(readFileSync(join(moved, 'MTA', 'config', 'player.xml'), 'utf8'), '<config/>');
    const kept = [
      'MTA/logs/', 'MTA/config/', 'mods/deathmatch/resources/', 'mods/deathmatch/priv/',
      'screenshots/'
    ];
    const left = readdirSync(moved, {recursive: true, withFileTypes: true})
                     .filter((entry) => entry.isFile())
                     .map((entry) => join(entry.parentPath, entry.name).slice(moved.length + 1));
    assert.deepEqual(left.filter((file) => !kept.some((folder) => file.startsWith(folder))), []);
    assert.equal(
        await page.execute('return !!document.querySelector(".btn-outline-danger");'), false,
        'no remove button without a client');
    await run.screenshot('uninstalled');
    assert.equal(await run.close(), '0');
  });
});
