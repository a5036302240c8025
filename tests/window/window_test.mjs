// The launcher in a real window under Xvfb, driven through WebKitWebDriver: the page comes from
// the shell's own origin, commands go through window.__shell, closing the window ends the
// process with exit code 0.
//
//   node window_test.mjs --launcher PATH [--artifacts DIR]

import assert from 'node:assert/strict';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {parseArgs} from 'node:util';

import {freePort, startDriver, startXvfb, stop, waitForProcessesUsing, writeLauncherWrapper} from './processes.mjs';
import {waitFor, WebDriver} from './webdriver.mjs';

const {values: options} = parseArgs({
  options: {launcher: {type: 'string'}, artifacts: {type: 'string'}},
});
assert.ok(options.launcher, '--launcher is required');

const INVOKE = `
  const [name, args, done] = arguments;
  window.__shell.invoke(name, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, value: String(error) }));`;

const LISTEN_AND_COUNT = `
  const done = arguments[arguments.length - 1];
  window.__shell.listen('client:progress', () => {}).then(
    (unlisten) => unlisten().then(() => done({ ok: true }), (e) => done({ ok: false, value: String(e) })),
    (error) => done({ ok: false, value: String(error) }));`;

// Events of a task's worker thread must reach the page before the task's reply.
const EVENTS_THEN_REPLY = `
  const [args, done] = arguments;
  const seen = [];
  window.__shell.listen(args.eventName, (event) => seen.push(event.payload.type)).then((unlisten) =>
    window.__shell.invoke('verify_install_checksums', args)
      .then((value) => ({ ok: true, value }), (error) => ({ ok: false, value: String(error) }))
      .then((reply) => {
        const atReply = [...seen];
        unlisten().then(() => done({ reply, atReply }));
      }));`;

const FETCH = `
  const [url, done] = arguments;
  fetch(url).then((r) => r.text()).then(
    (text) => done({ ok: true, value: text }),
    (error) => done({ ok: false, value: String(error) }));`;

// The chunks that the entry script loads on demand (the chart and date libraries), each fetched
// for its status and type and then run as a module.
const CHUNKS = `
  const done = arguments[arguments.length - 1];
  const entry = document.querySelector('script[type="module"]').src;
  fetch(entry).then((r) => r.text()).then(async (text) => {
    const names = [...new Set(text.match(/(?:vue3-apexcharts|moment)-[\\w-]+\\.js/g) || [])].sort();
    const answers = [];
    for (const name of names) {
      const reply = await fetch('/assets/' + name);
      const module = await import('/assets/' + name);
      answers.push([name.match(/^(vue3-apexcharts|moment)/)[1], reply.status, reply.headers.get('content-type'),
        Object.keys(module).length > 0]);
    }
    return answers;
  }).then((value) => done({ ok: true, value }), (error) => done({ ok: false, value: String(error) }));`;

let failures = 0;
async function step(name, body) {
  try {
    const started = Date.now();
    await body();
    console.log(`ok - ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures += 1;
    console.log(`not ok - ${name}\n  ${error.stack ?? error}`);
  }
}

const root = mkdtempSync(join(tmpdir(), 'pallund-window-'));
const home = join(root, 'home');
const dataHome = join(root, 'data');
const runtime = join(root, 'runtime');
for (const dir of [home, dataHome, runtime]) mkdirSync(dir, {recursive: true, mode: 0o700});
const exitFile = join(root, 'launcher-exit-code');

// A page on the shell's origin calling a plain-http service on 127.0.0.1, as the front end does.
const service = createServer((request, response) => {
  response.writeHead(200, {'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*'});
  response.end('ok');
});
await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));

const xvfb = await startXvfb();
const port = await freePort();
const env = {
  ...process.env,
  DISPLAY: xvfb.display,
  HOME: home,
  XDG_DATA_HOME: dataHome,
  XDG_CACHE_HOME: join(root, 'cache'),
  XDG_CONFIG_HOME: join(root, 'config'),
  XDG_RUNTIME_DIR: runtime,
  PROGRAMDATA: join(root, 'programdata'),
  PALLUND_TEST_AUTOCLOSE_DIALOGS: '1',
  PALLUND_TEST_FOLDER_CHOICE: join(root, 'chosen folder'),
  PALLUND_TEST_DIALOG_LOG: join(root, 'dialogs.log'),
};
delete env.WAYLAND_DISPLAY;
const driverProcess = startDriver(port, env);
const driver = new WebDriver(`http://127.0.0.1:${port}`);

try {
  await waitFor('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
  const binary = writeLauncherWrapper(root, options.launcher, exitFile);
  await driver.start({'webkitgtk:browserOptions': {binary, args: []}});
  await driver.timeouts({script: 15000});

  await step('the page loads from the shell origin', async () => {
    const url = await waitFor('the page', async () => {
      const current = await driver.url();
      return current.startsWith('pallund-app://localhost/') ? current : null;
    });
    // The front end's router may already have moved from "/index.html" to its own path.
    assert.match(url, /^pallund-app:\/\/localhost\/(index\.html)?$/);
    const facts = await driver.execute('return window.__shell.platform;');
    assert.deepEqual(
        facts, {os: 'linux', separator: '/', defaultInstallPath: join(home, 'Pallund')});
  });

  await step('an unknown path is answered with index.html', async () => {
    const reply = await driver.executeAsync(FETCH, ['/settings']);
    assert.equal(reply.ok, true, reply.value);
    const index = await driver.executeAsync(FETCH, ['/index.html']);
    assert.equal(reply.value, index.value);
  });

  await step('the chart code is served from the embedded files as modules', async () => {
    const reply = await driver.executeAsync(CHUNKS);
    assert.equal(reply.ok, true, reply.value);
    assert.deepEqual(reply.value, [
      ['moment', 200, 'text/javascript', true],
      ['vue3-apexcharts', 200, 'text/javascript', true],
    ]);
  });

  await step('flags: has_flag false, set_flag writes the flag file, has_flag true', async () => {
    const flag = {name: 'accepted_tos'};
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['has_flag', flag]), {ok: true, value: false});
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['set_flag', flag]), {ok: true, value: null});
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['has_flag', flag]), {ok: true, value: true});
    const file = join(dataHome, 'com.pallund.launcher', 'flags', 'accepted_tos');
    assert.equal(readFileSync(file, 'latin1'), '1');
  });

  await step('bad calls are rejected', async () => {
    const unknown = await driver.executeAsync(INVOKE, ['no_such_command', {}]);
    assert.deepEqual(unknown, {ok: false, value: 'command no_such_command not found'});
    const textId = await driver.executeAsync(INVOKE, ['has_unread_news', {latestNewsId: '5'}]);
    assert.equal(textId.ok, false);
    assert.match(textId.value, /latestNewsId/);
    const badEvent =
        await driver.executeAsync(INVOKE, ['plugin:event|listen', {event: 'bad event!'}]);
    assert.equal(badEvent.ok, false);
  });

  await step('the page\'s own script world has no way to the host but __shell', async () => {
    assert.equal(await driver.execute('return typeof window.webkit;'), 'undefined');
  });

  await step('calls that cannot be sent or decoded are rejected, not left waiting', async () => {
    // Lone surrogates pass JSON.stringify as escapes that no JSON reader accepts; a BigInt and a
    // cycle cannot be written at all.
    for (const kind of ['surrogate argument', 'surrogate name', 'bigint', 'cycle']) {
      const reply = await driver.executeAsync(
          `const [kind, done] = arguments;
           const cycle = {}; cycle.self = cycle;
           const [name, args] = {
             'surrogate argument': ['has_flag', { name: 'lone \\ud800' }],
             'surrogate name': ['lone \\udfff', {}],
             'bigint': ['has_flag', { name: 1n }],
             'cycle': ['has_flag', cycle],
           }[kind];
           window.__shell.invoke(name, args).then(
             (value) => done({ ok: true, value }), (error) => done({ ok: false, value: String(error) }));`,
          [kind]);
      assert.equal(reply.ok, false, `${kind}: ${JSON.stringify(reply)}`);
      assert.ok(reply.value.length > 0, kind);
    }
  });

  await step('the window stays on the launcher\'s page and opens no other window', async () => {
    await driver.execute('window.__stays = true;');
    const outside = `http://127.0.0.1:${service.address().port}/`;
    await driver.call('POST', driver.on('/url'), {url: outside});
    assert.equal(await driver.url(), 'pallund-app://localhost/');
    assert.equal(await driver.execute('return window.__stays === true;'), true);
    await driver.execute('window.open(arguments[0]);', [outside]);
    assert.equal((await driver.call('GET', driver.on('/window/handles'))).length, 1);
    assert.equal(await driver.execute('return window.__stays === true;'), true);
  });

  await step('listen and unlisten', async () => {
    assert.deepEqual(await driver.executeAsync(LISTEN_AND_COUNT), {ok: true});
  });

  await step('a task\'s events arrive before its reply', async () => {
    const closedPort = await freePort();
    const result = await driver.executeAsync(
        EVENTS_THEN_REPLY, [{
          checksumJsonUrl: `http://127.0.0.1:${closedPort}/data/checksum.json`,
          installPath: join(root, 'install'),
          eventName: 'client:checksum_progress',
        }]);
    assert.equal(result.reply.ok, false);
    assert.equal(result.atReply[0], 'status');
    assert.equal(result.atReply.at(-1), 'error');
  });

  await step('extensions reach the native dialogs and the application record', async () => {
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['plugin:app|version', {}]), {ok: true, value: '1.2.0'});
    const message = {message: 'Hiba történt.', title: 'Pallund', kind: 'error'};
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['plugin:dialog|message', message]),
        {ok: true, value: null});
    const logged = readFileSync(env.PALLUND_TEST_DIALOG_LOG, 'utf8')
                       .trim()
                       .split('\n')
                       .map((line) => JSON.parse(line));
    assert.deepEqual(
        logged.at(-1),
        {title: 'Pallund', text: 'Hiba történt.', kind: 'error', owner: 'Pallund Launcher'});
    const choice = await driver.executeAsync(
        INVOKE, ['plugin:dialog|open', {title: 'Mappa', directory: true, multiple: false}]);
    assert.deepEqual(choice, {ok: true, value: env.PALLUND_TEST_FOLDER_CHOICE});
  });

  await step('the opener reveals entries of the install folder only', async () => {
    const install = join(home, 'Pallund');
    mkdirSync(install, {recursive: true});
    writeFileSync(join(install, 'version.json'), '{}');
    assert.deepEqual(
        await driver.executeAsync(
            INVOKE, ['plugin:opener|reveal_item_in_dir', {path: join(install, 'version.json')}]),
        {ok: true, value: null});
    const outside =
        await driver.executeAsync(INVOKE, ['plugin:opener|reveal_item_in_dir', {path: '/etc'}]);
    assert.equal(outside.ok, false);
  });

  await step('the page can call a plain-http service on 127.0.0.1', async () => {
    const reply = await driver.executeAsync(FETCH, [`http://127.0.0.1:${service.address().port}/`]);
    assert.deepEqual(reply, {ok: true, value: 'ok'});
  });

  await step('the window is 1280 x 720', async () => {
    const rect = await driver.windowRect();
    assert.equal(rect.width, 1280);
    assert.equal(rect.height, 720);
    if (options.artifacts) {
      mkdirSync(options.artifacts, {recursive: true});
      writeFileSync(
          join(options.artifacts, 'window.png'), Buffer.from(await driver.screenshot(), 'base64'));
    }
  });

  await step('closing the window ends the launcher with exit code 0', async () => {
    await driver.closeWindow().catch(() => {});
    const code = await waitFor(
        'the launcher to end', () => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim());
    assert.equal(code, '0');
  });
} catch (error) {
  failures += 1;
  console.log(`not ok - setup\n  ${error.stack ?? error}`);
} finally {
  await driver.end().catch(() => {});
  await stop(driverProcess);
  // The session buses that GTK started for the launcher end with the display.
  await stop(xvfb.process);
  await waitForProcessesUsing(root).catch((error) => console.log(`# ${error.message}`));
  service.close();
  rmSync(root, {recursive: true, force: true});
}

console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
