// Moving between the views through the sidebar and the window's history stays inside one
// document: the sidebar stays mounted, and the status and self-update checks ran once, at page
// start. F5 and Ctrl+R do nothing; location.reload() starts the page again and it works.

import assert from 'node:assert/strict';

import {waitFor} from '../window/webdriver.mjs';

import {runFlows} from './harness.mjs';

// What each view shows once it is up.
const VIEWS = {
  '/': (page) => page.waitHomeState('download'),
  '/news': (page) => page.waitScript(
      'the news cards', 'return document.querySelectorAll("[data-news-id]").length > 0;'),
  '/chart': (page) => page.waitText('Elmúlt 24 óra'),
  '/settings': (page) => page.waitText('Telepítési útvonal:'),
};
const ENTRIES = {'/': 'Csatlakozás', '/news': 'Hírek', '/chart': 'Statisztika',
                 '/settings': 'Beállítások'};

const SAME_PAGE = `
  const aside = document.querySelector('aside');
  return { document: window.__sameDocument === true, sidebar: !!aside && aside.__sameNode === true,
           path: location.pathname,
           active: [...document.querySelectorAll('aside li.active a')].map((a) => a.getAttribute('href')) };`;

const KEY_ACTIONS = (keys) => ({
  actions: [{type: 'key', id: 'keyboard', actions: keys.map(([type, value]) => ({type, value}))}],
});
const F5 = '\uE035';
const CONTROL = '\uE009';

await runFlows('sidebar-routing', async (run) => {
  run.acceptTermsBeforehand();
  let page;
  const counts = async () => {
    const requests = await run.control('requests');
    const count = (scheme, url) =>
      requests.filter((r) => r.scheme === scheme && r.method === 'GET' && r.url === url).length;
    return {status: count('http', '/api/status'), manifest: count('https', '/latest.json')};
  };

  await run.step('the page starts once: one status and one self-update check', async () => {
    page = await run.launch();
    await VIEWS['/'](page);
    await page.execute(
        'window.__sameDocument = true; document.querySelector("aside").__sameNode = true;');
    assert.deepEqual(await counts(), {status: 1, manifest: 1});
  });

  const moves = [
    ['/news'], ['/chart'], ['/settings'], ['/'], ['/chart'], ['/news'], ['/settings'],
    ['/news', 'back'], ['/chart', 'back'], ['/news', 'forward'], ['/'], ['/settings'],
  ];
  await run.step(`${moves.length} moves through the sidebar and the history stay in one document`,
                 async () => {
                   for (const [path, how] of moves) {
                     if (how) {
                       await page.call('POST', page.on(`/${how}`), {});
                     } else {
                       await page.clickText('aside .nav-link', ENTRIES[path]);
                     }
                     await VIEWS[path](page);
                     const seen = await waitFor(`${path} marked active`, async () => {
                       const state = await page.execute(SAME_PAGE);
                       return state.active.includes(path) ? state : null;
                     });
                     assert.deepEqual(
                         seen, {document: true, sidebar: true, path, active: [path]},
                         `after ${how ?? 'clicking'} to ${path}`);
                   }
                   assert.deepEqual(await counts(), {status: 1, manifest: 1});
                   await run.screenshot('after-moves');
                 });

  await run.step('F5 and Ctrl+R are cancelled by the page and reload nothing', async () => {
    await page.execute(`window.__keys = [];
        window.addEventListener('keydown', (e) => window.__keys.push([e.key, e.defaultPrevented]), true);`);
    await page.call('POST', page.on('/actions'), KEY_ACTIONS([['keyDown', F5], ['keyUp', F5]]));
    await page.call(
        'POST', page.on('/actions'),
        KEY_ACTIONS([['keyDown', CONTROL], ['keyDown', 'r'], ['keyUp', 'r'], ['keyUp', CONTROL]]));
    await page.waitScript('both keys', 'return window.__keys.length >= 2;');
    const keys = (await page.execute('return window.__keys;')).filter(([key]) => key !== 'Control');
    assert.deepEqual(keys, [['F5', true], ['r', true]]);
    const state = await page.execute(SAME_PAGE);
    assert.equal(state.document, true);
    assert.deepEqual(await counts(), {status: 1, manifest: 1});
  });

  await run.step('location.reload() starts the page again on its view', async () => {
    await page.clickText('aside .nav-link', ENTRIES['/chart']);
    await VIEWS['/chart'](page);
    await page.execute('location.reload();');
    await waitFor('the new document', async () => {
      const state = await page.execute(SAME_PAGE).catch(() => null);
      return state && !state.document && state.path === '/chart';
    }, 30000);
    await VIEWS['/chart'](page);
    assert.deepEqual(await counts(), {status: 2, manifest: 2});
    // The new document has its bridge.
    assert.equal(
        await page.executeAsync(`const done = arguments[0];
          window.__shell.invoke('has_flag', { name: 'accepted_tos' }).then(done, (e) => done(String(e)));`),
        true);
  });

  await run.step('closing the window ends the launcher with 0', async () => {
    assert.equal(await run.close(), '0');
  });
});
