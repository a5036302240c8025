// The real window against launcher-invoke: a client install and its verification started from the
// home view (a real click under Xvfb, timed in the page from the click until the page shows the
// flow's end: the start button after the install, and again after the verification, once the
// page has handled every one of its events), next to the same commands
// run headless (for the install: the download and the client check the page runs after it).
// Goal: window <= 1.1 x headless for each. Runs alternate.
//
// node bench/window_bench.mjs --launcher BUILD/src/app/pallund-launcher
//   --invoke BUILD/tools/launcher-invoke [--http-port 19680 --https-port 19681] [--mib 512]
//   [--files 2000] [--runs 5]
// The launcher must be an automation build whose page was built for the two ports
// (PALLUND_FRONTEND_API_BASE_URL / PALLUND_FRONTEND_CLIENT_DATA_BASE_URL); the stand-in serves
// its package (fixed content from the stand-in's own seeds) on them.

import {spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir, loadavg, cpus} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';

import {PageDriver} from '../tests/e2e/page_driver.mjs';
import {freePort, startDriver, startXvfb, stop, waitForProcessesUsing, writeLauncherWrapper} from '../tests/window/processes.mjs';
import {waitFor} from '../tests/window/webdriver.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');
const {values: opt} = parseArgs({
  options: {
    launcher: {type: 'string'},
    invoke: {type: 'string'},
    'http-port': {type: 'string', default: '19680'},
    'https-port': {type: 'string', default: '19681'},
    mib: {type: 'string', default: '512'},
    files: {type: 'string', default: '2000'},
    runs: {type: 'string', default: '5'},
  },
});
if (!opt.launcher || !opt.invoke) {
  console.error('--launcher and --invoke are required');
  process.exit(2);
}
// The driver starts the launcher from a folder of its own.
opt.launcher = resolve(opt.launcher);
opt.invoke = resolve(opt.invoke);

const root = mkdtempSync(join(process.env.BENCH_DIR ?? tmpdir(), 'pallund-window-bench-'));
mkdirSync(join(root, 'bin'));
// The package's game is a script that the launcher starts through wine. This wine cannot run (its
// interpreter does not exist), so every start fails right after the "ok" that ends the timed
// flow: a started game would end the launcher, and with it the page that times the flow. Both
// sides fail alike, after the same work.
writeFileSync(join(root, 'bin', 'wine'), '#!/nonexistent/interpreter\n', {mode: 0o755});

function startStandin() {
  const child = spawn(process.execPath, [join(repo, 'tools/standin/server.mjs'), '--state-dir',
    join(root, 'standin'), '--http-port', opt['http-port'], '--https-port', opt['https-port'],
    '--package-mb', opt.mib, '--package-files', opt.files], {stdio: ['pipe', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the stand-in ended early with ${code}`)));
    createInterface({input: child.stdout}).once('line', (line) => resolve({child, ready: JSON.parse(line)}));
  });
}

function hermeticEnv(home, extra = {}) {
  const env = {
    ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    PROGRAMDATA: join(home, 'programdata'), PATH: `${join(root, 'bin')}:${process.env.PATH}`, ...extra,
  };
  for (const name of ['WAYLAND_DISPLAY', 'http_proxy', 'https_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'ALL_PROXY', 'all_proxy']) {
    delete env[name];
  }
  return env;
}

function freshHome(label) {
  const home = join(root, label);
  rmSync(home, {recursive: true, force: true});
  for (const dir of ['data/com.pallund.launcher/flags', 'runtime', 'programdata']) mkdirSync(join(home, dir), {recursive: true, mode: 0o700});
  // The terms were accepted on an earlier start.
  writeFileSync(join(home, 'data/com.pallund.launcher/flags/accepted_tos'), '1');
  return home;
}

// Not spawnSync: the stand-in in this process's care must go on being served meanwhile.
async function headless(ready, command, args, home) {
  if (process.env.BENCH_TRACE) console.error('headless', command);
  const started = process.hrtime.bigint();
  const child = spawn(opt.invoke, ['--ca-file', ready.ca, '--batch-output', command, JSON.stringify(args)],
    {env: hermeticEnv(home), stdio: ['ignore', 'pipe', 'inherit']});
  let last = '';
  child.stdout.on('data', (chunk) => { last = (last + chunk.toString()).slice(-4096); });
  const status = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('close', resolve);
  });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  // The verification checks every file and then fails to start the game (see the wine above).
  const expected = command === 'verify_install_checksums' ? /"err":"Indítás hiba: /.test(last) : status === 0;
  if (!expected) throw new Error(`launcher-invoke ${command} ended with ${status}: ${last.slice(-300)}`);
  return seconds;
}

// The install leg is what the page runs for it: the download, then the client check that decides
// on the start button (installed? then the update check).
async function headlessRound(ready) {
  const home = freshHome('headless');
  const install = join(home, 'Pallund');
  const manifestUrl = `${ready.https}/data/latest.json`;
  const install_s = await headless(ready, 'download_client', {manifestUrl, targetDir: install,
    eventName: 'client:progress'}, home) +
    await headless(ready, 'is_client_installed', {clientDir: install}, home) +
    await headless(ready, 'check_client_update', {manifestUrl, clientDir: install}, home);
  const verify_s = await headless(ready, 'verify_install_checksums', {checksumJsonUrl: `${ready.https}/data/checksum.json`,
    installPath: install, eventName: 'client:checksum_progress'}, home);
  return {install: install_s, verify: verify_s};
}

// Clicks the button in the page and resolves with the milliseconds from the click until `done`
// (a function body over `area`, the home view's bottom area) first holds, as the page saw them.
async function timedClick(page, buttonText, done) {
  await page.execute(`
    const area = () => document.querySelector('.v-col-2[data-state]');
    const done = () => { ${done} };
    const button = [...area().querySelectorAll('button')].find((b) => b.textContent.includes(arguments[0]));
    window.__bench = {start: performance.now(), end: null};
    const observer = new MutationObserver(() => {
      if (window.__bench.end === null && done()) { window.__bench.end = performance.now(); observer.disconnect(); }
    });
    observer.observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
    button.click();`, [buttonText]);
  return waitFor(`the ${buttonText} flow to end`, async () => {
    const [elapsed, shown] = await page.execute(`const area = document.querySelector('.v-col-2[data-state]');
      return [window.__bench && window.__bench.end !== null ? window.__bench.end - window.__bench.start : null,
              area ? area.dataset.state + ': ' + area.textContent.trim() : null];`);
    trace(`  ${shown}`);
    return elapsed;
  }, 600000);
}

async function windowRound(ready, xvfb) {
  const home = freshHome('window');
  const env = hermeticEnv(home, {DISPLAY: xvfb.display, PALLUND_CA_FILE: ready.ca,
    PALLUND_UPDATER_ENDPOINT: `${ready.https}/latest.json`, PALLUND_UPDATER_PUBKEY: ready.updatePubkey,
    PALLUND_TEST_AUTOCLOSE_DIALOGS: '1'});
  const port = await freePort();
  const driverProcess = startDriver(port, env);
  const page = new PageDriver(`http://127.0.0.1:${port}`);
  try {
    trace('window: driver');
    await waitFor('WebKitWebDriver', async () => (await fetch(`${page.base}/status`)).ok);
    trace('window: session');
    const binary = writeLauncherWrapper(home, opt.launcher, join(home, 'exit-code'));
    await page.start({'webkitgtk:browserOptions': {binary, args: []}});
    await page.timeouts({script: 20000, implicit: 0});
    trace('window: home view');
    await page.waitHomeState('download', 60000);
    trace('window: install');
    const install = await timedClick(page, 'Kliens letöltése', `return area().dataset.state === 'start';`);
    // The leg ends when the page, having handled every event up to the failed start of the game
    // (see the wine above), shows its start button again.
    const verify = await timedClick(page, 'Játék indítása', `
      window.__bench.left = window.__bench.left || area().dataset.state !== 'start';
      return window.__bench.left && area().dataset.state === 'start';`);
    return {install: install / 1000, verify: verify / 1000};
  } finally {
    // The game never starts (see the wine above): the launcher ends with the session.
    await page.end().catch(() => {});
    await stop(driverProcess);
    await waitForProcessesUsing(home).catch(() => {});
  }
}

const trace = (what) => { if (process.env.BENCH_TRACE) console.error(what); };

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const {child: standin, ready} = await startStandin();
const xvfb = await startXvfb();
try {
  console.log(`package: ${ready.packageBytes ?? '?'} bytes, ${opt.files} files, ${ready.https}`);
  await headlessRound(ready);  // warms the served package and the page cache for both sides
  const runs = {headless: [], window: []};
  for (let i = 0; i < Number(opt.runs); i++) {
    runs.headless.push(await headlessRound(ready));
    runs.window.push(await windowRound(ready, xvfb));
  }
  console.log('                 headless(s)  window(s)  window/headless  goal');
  for (const leg of ['install', 'verify']) {
    const h = median(runs.headless.map((r) => r[leg]));
    const w = median(runs.window.map((r) => r[leg]));
    console.log(`${leg.padEnd(16)} ${h.toFixed(3).padStart(11)} ${w.toFixed(3).padStart(10)} ${(w / h).toFixed(2).padStart(16)}  <= 1.1`);
    console.log(`  runs headless: ${runs.headless.map((r) => r[leg].toFixed(3)).join(' ')} | window: ${runs.window.map((r) => r[leg].toFixed(3)).join(' ')}`);
  }
  console.log(`load average: ${loadavg().map((l) => l.toFixed(2)).join(' ')} (${cpus().length} cores)`);
} finally {
  await stop(xvfb.process);
  await stop(standin);
  rmSync(root, {recursive: true, force: true});
}
