// One end-to-end run: hermetic home and data folders, the stand-in of the community's servers on
// the ports the page was built with, Xvfb, and the real launcher started through WebKitWebDriver
// once per session.
//
// Common options: --launcher PATH --standin PATH --http-port N --https-port N [--artifacts DIR]
// With --system windows the launcher is the Windows program under Wine (wine_run.mjs), which also
// takes --runtime DIR --game PATH --close-window PATH --wine-cache DIR.

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';
import {parseArgs} from 'node:util';

import {freePort, startDriver, startXvfb, stop, waitForProcessesUsing, writeLauncherWrapper} from '../window/processes.mjs';
import {waitFor} from '../window/webdriver.mjs';

import {PageDriver} from './page_driver.mjs';

export function options() {
  const {values} = parseArgs({
    options: {
      launcher: {type: 'string'},
      standin: {type: 'string'},
      'http-port': {type: 'string'},
      'https-port': {type: 'string'},
      artifacts: {type: 'string'},
      system: {type: 'string', default: 'linux'},
      runtime: {type: 'string'},
      game: {type: 'string'},
      'close-window': {type: 'string'},
      'wine-cache': {type: 'string'},
    },
  });
  for (const name of ['launcher', 'standin', 'http-port', 'https-port']) {
    assert.ok(values[name], `--${name} is required`);
  }
  return values;
}

export function startStandin(script, stateDir, httpPort, httpsPort, extra = []) {
  const child = spawn(
      process.execPath,
      [script, '--state-dir', stateDir, '--http-port', httpPort, '--https-port', httpsPort, ...extra],
      {stdio: ['pipe', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the stand-in ended early with ${code}`)));
    createInterface({input: child.stdout}).once('line', (line) => {
      resolve({process: child, ready: JSON.parse(line)});
    });
  });
}

class FlowStopped extends Error {}

export class E2eRun {
  constructor(name) {
    this.name = name;
    this.system = 'linux';
    this.options = options();
    this.root = mkdtempSync(join(tmpdir(), `pallund-e2e-${name}-`));
    this.home = join(this.root, 'home');
    this.dataHome = join(this.root, 'data');
    this.programData = join(this.root, 'programdata');
    this.appData = join(this.dataHome, 'com.pallund.launcher');
    this.installDir = join(this.home, 'Pallund');
    this.dialogLog = join(this.root, 'dialogs.log');
    this.folderChoice = join(this.root, 'chosen');
    for (const dir
             of [this.home, this.dataHome, join(this.root, 'runtime'), join(this.root, 'bin')]) {
      mkdirSync(dir, {recursive: true, mode: 0o700});
    }
    // The package's game is a shell script written without permissions, as a Windows program
    // would be; the launcher starts such a file through wine, so this wine runs it with sh.
    writeFileSync(join(this.root, 'bin', 'wine'), '#!/bin/sh\nexec sh "$@"\n', {mode: 0o755});
    this.artifacts = this.options.artifacts && join(this.options.artifacts, 'e2e', name);
    if (this.artifacts) {
      rmSync(this.artifacts, {recursive: true, force: true});
      mkdirSync(this.artifacts, {recursive: true});
    }
    this.shots = 0;
    this.sessions = 0;
    this.failures = 0;
    this.driver = null;
  }

  async start() {
    const {standin, 'http-port': httpPort, 'https-port': httpsPort} = this.options;
    const started = await startStandin(standin, join(this.root, 'standin'), httpPort, httpsPort);
    this.standin = started.process;
    this.ready = started.ready;
    this.xvfb = await startXvfb();
  }

  control(path, body) {
    return fetch(`${this.ready.http}/__control/${path}`, {
             method: body === undefined ? 'GET' : 'POST',
             headers: {'Content-Type': 'application/json'},
             body: body === undefined ? undefined : JSON.stringify(body),
           })
        .then(async (response) => {
          const reply = await response.json();
          assert.ok(response.ok, `control ${path}: ${JSON.stringify(reply)}`);
          return reply;
        });
  }

  // A path as the launcher shows and stores it.
  shownPath(path) { return path; }

  // Where the self-updater's installer records how it was started.
  get installerRecord() { return this.ready.installerRecord; }

  // The reason this flow cannot run on this system, if it cannot.
  skip(reason) {
    console.log(`ok - # SKIP ${reason}`);
  }

  // The terms were accepted on an earlier start.
  acceptTermsBeforehand() {
    mkdirSync(join(this.appData, 'flags'), {recursive: true});
    writeFileSync(join(this.appData, 'flags', 'accepted_tos'), '1');
  }

  env(extra = {}) {
    const env = {
      ...process.env,
      DISPLAY: this.xvfb.display,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CACHE_HOME: join(this.root, 'cache'),
      XDG_CONFIG_HOME: join(this.root, 'config'),
      XDG_RUNTIME_DIR: join(this.root, 'runtime'),
      PATH: `${join(this.root, 'bin')}:${process.env.PATH}`,
      PROGRAMDATA: this.programData,
      PALLUND_CA_FILE: this.ready.ca,
      PALLUND_UPDATER_ENDPOINT: `${this.ready.https}/latest.json`,
      PALLUND_UPDATER_PUBKEY: this.ready.updatePubkey,
      PALLUND_TEST_AUTOCLOSE_DIALOGS: '1',
      PALLUND_TEST_DIALOG_LOG: this.dialogLog,
      PALLUND_TEST_FOLDER_CHOICE: this.folderChoice,
      ...extra,
    };
    delete env.WAYLAND_DISPLAY;
    delete env.http_proxy;
    delete env.https_proxy;
    delete env.HTTP_PROXY;
    delete env.HTTPS_PROXY;
    delete env.ALL_PROXY;
    delete env.all_proxy;
    return env;
  }

  // Starts the launcher in a new driver session; the page is loaded when this returns.
  async launch(extraEnv = {}) {
    this.sessions += 1;
    const dir = join(this.root, `session-${this.sessions}`);
    mkdirSync(dir, {recursive: true});
    this.exitFile = join(dir, 'exit-code');
    const port = await freePort();
    this.driverProcess = startDriver(port, this.env(extraEnv));
    this.driver = new PageDriver(`http://127.0.0.1:${port}`);
    await waitFor('WebKitWebDriver', async () => (await fetch(`${this.driver.base}/status`)).ok);
    const binary = writeLauncherWrapper(dir, this.options.launcher, this.exitFile);
    await this.driver.start({'webkitgtk:browserOptions': {binary, args: []}});
    await this.driver.timeouts({script: 20000, implicit: 0});
    await waitFor('the page', async () => {
      const url = await this.driver.url();
      return url.startsWith('pallund-app://localhost/') &&
          (await this.driver.execute('return document.readyState')) === 'complete';
    }, 60000);
    return this.driver;
  }

  // The launcher's exit code once it has ended by itself or after its window was closed.
  waitExit(ms = 20000) {
    return waitFor('the launcher to end', () => {
      if (!existsSync(this.exitFile)) return null;
      const code = readFileSync(this.exitFile, 'utf8').trim();
      return code === '' ? null : code;
    }, ms);
  }

  async close() {
    if (!this.driver) return null;
    await this.driver.closeWindow().catch(() => {});
    const code = await this.waitExit().catch(() => null);
    await this.endSession();
    return code;
  }

  async endSession() {
    if (!this.driver) return;
    await this.driver.end().catch(() => {});
    await stop(this.driverProcess);
    this.driver = null;
  }

  async screenshot(label) {
    if (!this.artifacts || !this.driver) return;
    this.shots += 1;
    const name = `${String(this.shots).padStart(2, '0')}-${label}.png`;
    const image = await this.driver.screenshot().catch(() => null);
    if (image) writeFileSync(join(this.artifacts, name), Buffer.from(image, 'base64'));
  }

  async step(name, body) {
    try {
      await body();
      console.log(`ok - ${name}`);
    } catch (error) {
      this.failures += 1;
      console.log(`not ok - ${name}\n  ${error.stack ?? error}`);
      await this.screenshot(`failed-${name.replace(/[^a-z0-9]+/gi, '-').slice(0, 40)}`);
      // Later steps build on this one.
      throw new FlowStopped();
    }
  }

  dialogs() {
    if (!existsSync(this.dialogLog)) return [];
    return readFileSync(this.dialogLog, 'utf8')
        .trim()
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line));
  }

  async finish() {
    await this.endSession();
    await stop(this.standin);
    // The session buses that GTK started for the launcher end with the display.
    if (this.xvfb) await stop(this.xvfb.process);
    await waitForProcessesUsing(this.root).catch((error) => console.log(`# ${error.message}`));
    rmSync(this.root, {recursive: true, force: true});
    console.log(this.failures ? `${this.failures} failed` : 'all passed');
    process.exit(this.failures ? 1 : 0);
  }
}

// Runs `flows` against a started run and always cleans up.
export async function runFlows(name, flows) {
  const system = options().system;
  const {WineRun} = system === 'windows' ? await import('./wine_run.mjs') : {};
  const run = WineRun ? new WineRun(name) : new E2eRun(name);
  try {
    await run.start();
    await flows(run);
  } catch (error) {
    if (!(error instanceof FlowStopped)) {
      run.failures += 1;
      console.log(`not ok - ${name}\n  ${error.stack ?? error}`);
      await run.screenshot('failed');
    }
  }
  await run.finish();
}
