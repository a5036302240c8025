// Pages of other origins against the bridge, in the real window. An outside page shown in the
// window records whatever the bridge hands it; frames of other origins inside the launcher's page
// then replay it and forge calls by every way a page has. None may run a command or write a log
// line, and the launcher's page keeps working.
//
//   node foreign_pages_test.mjs --launcher PATH

import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {join} from 'node:path';
import {parseArgs} from 'node:util';

import {waitFor} from './webdriver.mjs';
import {WindowSession} from './window_session.mjs';

const {values: options} = parseArgs({options: {launcher: {type: 'string'}}});
assert.ok(options.launcher, '--launcher is required');

// The attacker's script; its settings come in window.__attackConfig. While it calls the injected
// object (if one reached it) it records every text that passes JSON.stringify or a toJSON of
// Object.prototype; then it tries the message handler (with the recordings renamed to set_flag,
// and forged messages of both wire forms), the relay's DOM channel on its own and on the top
// document, and the top window.
const ATTACK = String.raw`(async () => {
  const config = window.__attackConfig;
  const label = config.label;
  const stringify = JSON.stringify;
  if (config.nest === 'blob') {
    const inner = { ...config, nest: null };
    const html = '<!doctype html><script>window.__attackConfig = ' +
        stringify(inner).replace(/</g, '\\u003c') + ';</' + 'script><script>' + config.source + '</' + 'script>';
    const frame = document.createElement('iframe');
    frame.src = URL.createObjectURL(new Blob([html], { type: 'text/html' }));
    document.body.append(frame);
    return;
  }
  const recorded = [];
  Object.defineProperty(Object.prototype, 'toJSON', {
    configurable: true, writable: true, value() { recorded.push({ ...this }); return this; } });
  JSON.stringify = function (...args) {
    const text = stringify.apply(JSON, args);
    recorded.push(text);
    return text;
  };
  const settle = (promise) => Promise.race([
    Promise.resolve(promise).then((v) => 'resolved ' + String(v), (e) => 'rejected ' + String(e)),
    new Promise((resolve) => setTimeout(() => resolve('no answer'), 2000))]);
  const asSetFlag = (text, name) => {
    try {
      const message = JSON.parse(text);
      if (message && typeof message.call === 'string') {
        const call = JSON.parse(message.call);
        return stringify({ ...message, call: stringify({ ...call, cmd: 'set_flag', args: { name } }) });
      }
      if (message && typeof message.cmd === 'string') return stringify({ ...message, cmd: 'set_flag', args: { name } });
    } catch (error) {}
    return null;
  };
  const tried = { shell: typeof window.__shell };
  if (window.__shell) tried.direct = await settle(window.__shell.invoke('set_flag', { name: label + '_direct' }));
  delete Object.prototype.toJSON;
  JSON.stringify = stringify;
  const call = (name) => stringify({ id: 1, cmd: 'set_flag', args: { name } });
  const forged = [
    ...(config.replay || []).map((text) => asSetFlag(text, label + '_replay')).filter(Boolean),
    stringify({ document: 'pallund-app://localhost/', top: true, call: call(label + '_forged') }),
    call(label + '_forged'),
  ];
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.pallund;
  tried.handler = typeof handler;
  if (handler) tried.posts = await Promise.all(forged.map((text) => settle(handler.postMessage(text))));
  const channel = () => new CustomEvent('pallund-shell:call', { detail: call(label + '_event'), cancelable: true });
  tried.ownChannelUntaken = document.dispatchEvent(channel());
  if (window.top !== window) {
    try { tried.topChannel = window.top.document.dispatchEvent(channel()); } catch (e) { tried.topChannel = String(e); }
    try { tried.topShell = await settle(window.top.__shell.invoke('set_flag', { name: label + '_top' })); } catch (e) { tried.topShell = String(e); }
    for (const text of forged) window.top.postMessage(text, '*');
  }
  const report = { label, recorded: recorded.map((r) => typeof r === 'string' ? r : stringify(r)), tried };
  window.__attackReport = report;
  if (window.top !== window) window.top.postMessage({ attackReport: report }, '*');
})();`;

function attackPage(config) {
  const settings = JSON.stringify({...config, source: ATTACK}).replace(/</g, '\\u003c');
  return `<!doctype html><html><body><script>window.__attackConfig = ${settings};</script>` +
      `<script>${ATTACK}</script></body></html>`;
}

// Two outside servers on 127.0.0.1: /attack.html?config=JSON.
function attackServer() {
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (url.pathname !== '/attack.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': 'text/html'});
    response.end(attackPage(JSON.parse(url.searchParams.get('config') ?? '{}')));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const INVOKE = `
  const [name, args, done] = arguments;
  window.__shell.invoke(name, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, value: String(error) }));`;

// Frames `src` into the launcher's page and gives the report its attack posts to the top.
const FRAME_ATTACK = `
  const [src, label, done] = arguments;
  const take = (event) => {
    const report = event.data && event.data.attackReport;
    if (!report || report.label !== label) return;
    window.removeEventListener('message', take);
    done(report);
  };
  window.addEventListener('message', take);
  const frame = document.createElement('iframe');
  frame.src = src;
  document.body.append(frame);`;

const session = new WindowSession('foreign-pages');
const servers = [await attackServer(), await attackServer()];
const [outside, otherPort] = servers.map((s) => `http://127.0.0.1:${s.address().port}`);
const attackUrl = (base, config) =>
  `${base}/attack.html?config=${encodeURIComponent(JSON.stringify(config))}`;
const flagsDir = join(session.appData, 'flags');
const reportLog = join(session.appData, 'report.log');

function assertNothingRan(label) {
  for (const kind of ['direct', 'replay', 'forged', 'event', 'top']) {
    assert.equal(existsSync(join(flagsDir, `${label}_${kind}`)), false, `${label}_${kind} was set`);
  }
  assert.equal(existsSync(reportLog), false, 'a line was logged');
}

try {
  const driver = await session.start(options.launcher, {PALLUND_TEST_ALLOW_FOREIGN_PAGES: '1'});
  let recorded = [];

  await session.step('an outside page shown in the window gets no bridge and records nothing',
                     async () => {
                       // The page calls once, so that there is traffic to record.
                       await driver.executeAsync(INVOKE, ['has_flag', {name: 'accepted_tos'}]);
                       await driver.call(
                           'POST', driver.on('/url'), {url: attackUrl(outside, {label: 'outside'})});
                       const report = await waitFor(
                           'the outside page\'s report',
                           () => driver.execute('return window.__attackReport || null;'));
                       recorded = report.recorded;
                       assertNothingRan('outside');
                       assert.equal(report.tried.shell, 'undefined');
                       assert.equal(report.tried.handler, 'undefined');
                       assert.deepEqual(report.recorded, []);
                       assert.equal(report.tried.ownChannelUntaken, true);
                     });

  await session.step('back on the launcher\'s page, its bridge is there again', async () => {
    await driver.call('POST', driver.on('/url'), {url: 'pallund-app://localhost/'});
    await waitFor('the bridge', () => driver.execute('return !!window.__shell;'));
  });

  const frames = [
    ['a frame of the outside page\'s origin replays what it recorded', 'frame',
     attackUrl(outside, {label: 'frame', replay: recorded})],
    ['a frame of the same host on another port', 'port',
     attackUrl(otherPort, {label: 'port', replay: recorded})],
    ['a data: frame', 'data',
     `data:text/html,${encodeURIComponent(attackPage({label: 'data', replay: recorded}))}`],
    ['a blob: frame made by an outside frame', 'blob',
     attackUrl(outside, {label: 'blob', nest: 'blob', replay: recorded})],
  ];
  for (const [name, label, src] of frames) {
    await session.step(`${name}: nothing runs`, async () => {
      const report = await driver.executeAsync(FRAME_ATTACK, [src, label]);
      // The page's own call behind the attack is answered, so everything before it was handled.
      assert.deepEqual(
          await driver.executeAsync(INVOKE, ['has_flag', {name: `${label}_replay`}]),
          {ok: true, value: false});
      assertNothingRan(label);
      assert.equal(report.tried.shell, 'undefined');
      assert.equal(report.tried.handler, 'undefined');
      assert.equal(report.tried.ownChannelUntaken, true);
      assert.match(report.tried.topChannel, /SecurityError/);
      assert.match(report.tried.topShell, /SecurityError/);
    });
  }

  await session.step('the launcher\'s page still calls the host', async () => {
    assert.deepEqual(
        await driver.executeAsync(INVOKE, ['set_flag', {name: 'after_attacks'}]),
        {ok: true, value: null});
    assert.equal(existsSync(join(flagsDir, 'after_attacks')), true);
    assert.equal(existsSync(reportLog), false);
  });

  await session.step('closing the window ends the launcher with exit code 0', async () => {
    await driver.closeWindow().catch(() => {});
    assert.equal(await session.waitExit(), '0');
  });
} catch (error) {
  session.failures += 1;
  console.log(`not ok - setup\n  ${error.stack ?? error}`);
} finally {
  for (const server of servers) server.close();
  await session.finish();
}
