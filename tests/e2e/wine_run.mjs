// One end-to-end run of the Windows launcher under Wine: the same flows and page driver as on
// Linux, with the stand-in WebView2 runtime (tests/windows/chromium_runtime) rendering the page in
// the relay's Chromium, which chromedriver drives. The program runs in a Wine prefix of the
// flows' own; its app data, install and shared folders are emptied before and after each file.

import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import {rmSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';

import {freePort, startXvfb, stop} from '../window/processes.mjs';
import {waitFor} from '../window/webdriver.mjs';

import {E2eRun, startStandin} from './harness.mjs';
import {PageDriver} from './page_driver.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const WINE_RUN = resolve(here, '../../scripts/wine-run');
const RELAY = resolve(here, '../windows/chromium_runtime/relay.mjs');
const PAGE = 'http://pallund.localhost/';

// Wine shows the Linux root as drive Z.
const windowsPath = (linux) => `Z:${linux.replaceAll('/', '\\')}`;

function execute(program, args, env) {
  return new Promise((done, fail) => {
    execFile(program, args, {env, encoding: 'utf8'}, (error, stdout, stderr) => {
      if (error) fail(new Error(`${args.join(' ')}: ${error.message} ${stderr}`));
      else done(stdout);
    });
  });
}

export class WineRun extends E2eRun {
  constructor(name) {
    super(name);
    this.system = 'windows';
    for (const option of ['runtime', 'game', 'close-window', 'wine-cache']) {
      assert.ok(this.options[option], `--${option} is required with --system windows`);
    }
    this.recordFile = join(this.root, 'installer-record.txt');
    this.launcher = null;
  }

  // The prefix's programs see the environment of the test, less what would lead them astray.
  wineEnv(extra = {}) {
    const env = {...process.env, PALLUND_CACHE_DIR: resolve(this.options['wine-cache']), ...extra};
    if (this.xvfb) env.DISPLAY = this.xvfb.display;
    for (const name of ['http_proxy', 'https_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'ALL_PROXY',
                        'all_proxy', 'WAYLAND_DISPLAY']) {
      delete env[name];
    }
    return env;
  }

  wine(args, extra) { return execute(WINE_RUN, args, this.wineEnv(extra)); }

  // The Linux paths of the prefix's folders, named with Windows variables: one cmd, one winepath.
  async prefixFolders(names) {
    const shown = (await this.wine(['cmd', '/c', names.map((name) => `echo ${name}`).join('&')]))
                      .split(/\r?\n/)
                      .map((line) => line.trim())
                      .filter(Boolean);
    assert.equal(shown.length, names.length, shown.join('\n'));
    for (const folder of shown) assert.match(folder, /^[A-Z]:\\/);
    return (await this.wine(['winepath', '-u', ...shown])).split(/\r?\n/).filter(Boolean);
  }

  // Windows 10 of the build the launcher accepts, as scripts/test-windows sets it.
  setBuild(build) {
    return this.wine(['reg', 'add', 'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion', '/v',
                      'CurrentBuildNumber', '/t', 'REG_SZ', '/d', String(build), '/f']);
  }

  emptyFolders() {
    for (const folder of [this.appData, this.cacheData, this.installDir,
                          join(this.programData, 'Pallund All')]) {
      rmSync(folder, {recursive: true, force: true});
    }
  }

  async start() {
    const {standin, 'http-port': httpPort, 'https-port': httpsPort, game} = this.options;
    // The game's stand-in also stands in for the launcher's installer: it records how it started.
    const started = await startStandin(standin, join(this.root, 'standin'), httpPort, httpsPort,
                                       ['--game-exe', game, '--windows-installer', game]);
    this.standin = started.process;
    this.ready = started.ready;
    this.xvfb = await startXvfb();
    // A Wine session keeps the display it started with: this file's session starts on its own.
    await this.wine(['--wait']);
    // A new prefix says Windows 7: Windows 10 first, then its build.
    await this.wine(['winecfg', '-v', 'win10']);
    await this.setBuild(19045);
    const [roaming, local, shared, driveC] =
        await this.prefixFolders(['%APPDATA%', '%LOCALAPPDATA%', '%PROGRAMDATA%', 'C:\\']);
    this.appData = join(roaming, 'com.pallund.launcher');
    this.cacheData = join(local, 'com.pallund.launcher');
    this.programData = shared;
    this.driveC = resolve(driveC);
    this.installDir = join(this.driveC, 'Pallund');
    this.emptyFolders();
    this.relay = spawn(process.execPath, [RELAY, '--user-data', join(this.root, 'chromium')],
                       {stdio: ['pipe', 'pipe', 'inherit']});
    this.relayReady = await new Promise((done, fail) => {
      this.relay.once('exit', (code) => fail(new Error(`the relay ended early with ${code}`)));
      createInterface({input: this.relay.stdout}).once('line', (line) => done(JSON.parse(line)));
    });
    this.driverPort = await freePort();
    this.driverProcess = spawn('chromedriver', [`--port=${this.driverPort}`],
                               {stdio: ['ignore', 'ignore', 'inherit']});
    this.driver = null;
  }

  shownPath(path) {
    if (path === this.driveC || path.startsWith(`${this.driveC}/`)) {
      return `C:${path.slice(this.driveC.length).replaceAll('/', '\\') || '\\'}`;
    }
    return windowsPath(path);
  }

  get installerRecord() { return this.recordFile; }

  async views() { return (await (await fetch(this.relayReady.control)).json()).views; }

  env(extra = {}) {
    return this.wineEnv({
      WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: windowsPath(resolve(this.options.runtime)),
      PALLUND_STANDIN_RELAY: `127.0.0.1:${this.relayReady.socket}`,
      PALLUND_CA_FILE: windowsPath(this.ready.ca),
      PALLUND_UPDATER_ENDPOINT: `${this.ready.https}/latest.json`,
      PALLUND_UPDATER_PUBKEY: this.ready.updatePubkey,
      PALLUND_TEST_AUTOCLOSE_DIALOGS: '1',
      PALLUND_TEST_DIALOG_LOG: windowsPath(this.dialogLog),
      PALLUND_TEST_FOLDER_CHOICE: windowsPath(this.folderChoice),
      PALLUND_STANDIN_RECORD: windowsPath(this.recordFile),
      ...extra,
    });
  }

  // Starts the launcher; resolves with its exit code once it ends.
  startLauncher(extraEnv = {}) {
    this.sessions += 1;
    const child = spawn(WINE_RUN, [this.options.launcher], {
      env: this.env(extraEnv),
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.errors = '';
    child.stderr.on('data', (chunk) => { this.errors += chunk; });
    this.launcher = child;
    this.exited = new Promise((done) => {
      child.once('exit', (code, signal) => done(signal ? signal : String(code)));
    });
    return this.exited;
  }

  // Starts the launcher and a driver session on its view; the page is loaded when this returns.
  async launch(extraEnv = {}) {
    const before = (await this.views()).length;
    this.startLauncher(extraEnv);
    const view = await waitFor('the launcher\'s web view', async () => {
      const views = await this.views();
      return views.length > before && !views.at(-1).closed && views.at(-1).url.startsWith(PAGE) ?
          views.at(-1) :
          null;
    }, 60000);
    this.driver = new PageDriver(`http://127.0.0.1:${this.driverPort}`);
    await waitFor('chromedriver', async () => (await fetch(`${this.driver.base}/status`)).ok);
    await this.driver.start({
      'goog:chromeOptions': {debuggerAddress: `127.0.0.1:${this.relayReady.debugging}`},
    });
    await this.driver.call('POST', this.driver.on('/window'), {handle: view.targetId});
    await this.driver.timeouts({script: 20000, implicit: 0});
    await waitFor('the page', async () => {
      const url = await this.driver.url();
      return url.startsWith(PAGE) &&
          (await this.driver.execute('return document.readyState')) === 'complete';
    }, 60000);
    return this.driver;
  }

  async waitExit(ms = 20000) {
    if (!this.launcher) return null;
    let timer;
    const limit = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error('timed out waiting for the launcher to end')), ms);
    });
    try {
      return await Promise.race([this.exited, limit]);
    } finally {
      clearTimeout(timer);
    }
  }

  // As the user's click on the window's close button.
  async close() {
    if (!this.launcher) return null;
    await this.wine([this.options['close-window']]).catch(() => {});
    const code = await this.waitExit().catch(() => null);
    await this.endSession();
    return code;
  }

  async endSession() {
    if (!this.driver) return;
    await this.driver.end().catch(() => {});
    this.driver = null;
  }

  async finish() {
    await this.endSession();
    if (this.launcher && this.launcher.exitCode === null && this.launcher.signalCode === null) {
      await stop(this.launcher);
    }
    await stop(this.driverProcess);
    if (this.relay) {
      if (this.relay.exitCode === null && this.relay.signalCode === null) {
        const ended = new Promise((done) => this.relay.once('exit', done));
        this.relay.stdin.end();
        await ended;
      }
      // Its browser goes with it, even when the relay did not end by itself.
      try {
        process.kill(this.relayReady.browser, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    // The session ends before its display goes.
    await this.wine(['--wait']).catch((error) => console.log(`# ${error.message}`));
    if (this.appData) this.emptyFolders();
    await super.finish();
  }
}
