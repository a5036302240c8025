// The Linux side of the stand-in WebView2 runtime: Debian's Chromium, headless, with one page per
// web view that the runtime library in the launcher (under Wine) asks for over a socket on
// 127.0.0.1. The page driver reaches the same Chromium through its DevTools port, and a small
// HTTP control tells a test what the launcher set on its views.
//
//   node relay.mjs --user-data DIR
// prints one line: {"socket": PORT, "browser": PID, "debugging": PORT, "control": URL,
// "version": TEXT}, and
// ends on SIGTERM or when its standard input closes.

import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {createServer as createHttpServer} from 'node:http';
import {createServer, createConnection} from 'node:net';
import {createRequire} from 'node:module';
import {createInterface} from 'node:readline';
import {parseArgs} from 'node:util';

import {RelayView} from './relay_view.mjs';

// The front end's development packages hold playwright-core.
const {chromium} =
    createRequire(new URL('../../../frontend/package.json', import.meta.url))('playwright-core');

const {values: options} = parseArgs({options: {'user-data': {type: 'string'}}});
if (!options['user-data']) throw new Error('--user-data is required');

function freePort() {
  const server = createServer();
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, browser) {
  for (let tries = 0; tries < 300; tries++) {
    if (browser.exitCode !== null) throw new Error(`chromium ended with ${browser.exitCode}`);
    const open = await new Promise((resolve) => {
      const socket = createConnection({port, host: '127.0.0.1'}, () => {
        socket.end();
        resolve(true);
      });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('chromium opened no DevTools port');
}

const debugging = await freePort();
// The network is closed here: nothing that would reach out on its own. Frames share their
// document's process, so the view's one DevTools session sees them all. The tests' servers are on
// 127.0.0.1, which the browser's local-network checks would refuse to a page whose answers came
// from the host (they have no address); the community's real servers are public ones.
const browser = spawn(process.env.CHROMIUM_PATH || '/usr/bin/chromium', [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-popup-blocking', '--password-store=basic', '--use-mock-keychain',
  '--disable-site-isolation-trials',
  '--disable-features=IsolateOrigins,site-per-process,LocalNetworkAccessChecks',
  `--remote-debugging-port=${debugging}`, `--user-data-dir=${options['user-data']}`, 'about:blank',
], {stdio: ['ignore', 'ignore', 'ignore']});
await waitForPort(debugging, browser);
const connected = await chromium.connectOverCDP(`http://127.0.0.1:${debugging}`);
const context = connected.contexts()[0];
const version = connected.version();

const browserSession = await connected.newBrowserCDPSession();
const views = [];

// One connection: the library's calls in, the view's events out, each a JSON line.
function serve(socket) {
  socket.setNoDelay(true);
  const send = (event) => {
    if (!socket.destroyed) socket.write(`${JSON.stringify(event)}\n`);
  };
  let view = null;
  let queue = Promise.resolve();
  createInterface({input: socket}).on('line', (line) => {
    let call;
    try {
      call = JSON.parse(line);
    } catch {
      return;
    }
    // Answers to the view's questions must not wait behind the calls.
    if (call.op === 'answer') {
      view?.handle(call);
      return;
    }
    queue = queue.then(async () => {
      if (call.op === 'hello') {
        send({ev: 'hello', version});
      } else if (call.op === 'createView') {
        view = new RelayView(context, send);
        views.push(view);
        try {
          await view.open();
          send({ev: 'viewCreated'});
        } catch (error) {
          send({ev: 'viewFailed', error: String(error)});
        }
      } else if (view) {
        await view.handle(call);
      }
    }).catch((error) => console.error(`relay: ${call.op}: ${error.message}`));
  });
  socket.on('error', () => {});
  // The launcher has ended: its views go with it.
  socket.on('close', () => {
    queue = queue.then(() => view?.close());
  });
}

const relay = createServer(serve);
relay.listen(0, '127.0.0.1');
await once(relay, 'listening');

const control = createHttpServer(async (request, response) => {
  const {targetInfos} = await browserSession.send('Target.getTargets').catch(() => ({targetInfos: []}));
  const ids = new Set(views.map((view) => view.targetId));
  const state = {
    views: views.map((view) => view.describe()),
    // Windows that a view's content opened: the browser's, none of the view's.
    popups: targetInfos.filter((target) => target.type === 'page' && ids.has(target.openerId))
                .map((target) => ({url: target.url, opener: target.openerId})),
  };
  response.writeHead(200, {'Content-Type': 'application/json'});
  response.end(JSON.stringify(state));
});
control.listen(0, '127.0.0.1');
await once(control, 'listening');

let ending = false;
async function end() {
  if (ending) return;
  ending = true;
  relay.close();
  control.close();
  await connected.close().catch(() => {});
  if (browser.exitCode === null) {
    const ended = once(browser, 'exit');
    browser.kill('SIGTERM');
    await ended;
  }
  process.exit(0);
}
process.on('SIGTERM', end);
// A connection the launcher dropped must not take the browser's relay down with it.
process.on('uncaughtException', (error) => console.error(`relay: ${error.stack ?? error}`));
process.on('unhandledRejection', (error) => console.error(`relay: ${error?.stack ?? error}`));
process.stdin.on('end', end);
process.stdin.resume();

console.log(JSON.stringify({
  socket: relay.address().port,
  browser: browser.pid,
  debugging,
  control: `http://127.0.0.1:${control.address().port}`,
  version,
}));
