// One launcher in a real window for a test: hermetic folders, Xvfb, WebKitWebDriver, and a
// cleanup that waits for every process before it removes the folders.

import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {freePort, startDriver, startXvfb, stop, waitForProcessesUsing, writeLauncherWrapper} from './processes.mjs';
import {waitFor, WebDriver} from './webdriver.mjs';

export class WindowSession {
  constructor(name) {
    this.root = mkdtempSync(join(tmpdir(), `pallund-${name}-`));
    this.home = join(this.root, 'home');
    this.dataHome = join(this.root, 'data');
    this.appData = join(this.dataHome, 'com.pallund.launcher');
    this.runtime = join(this.root, 'runtime');
    for (const dir of [this.home, this.dataHome, this.runtime]) {
      mkdirSync(dir, {recursive: true, mode: 0o700});
    }
    this.exitFile = join(this.root, 'launcher-exit-code');
    this.failures = 0;
  }

  env(extra) {
    const env = {
      ...process.env,
      DISPLAY: this.xvfb.display,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CACHE_HOME: join(this.root, 'cache'),
      XDG_CONFIG_HOME: join(this.root, 'config'),
      XDG_RUNTIME_DIR: this.runtime,
      PROGRAMDATA: join(this.root, 'programdata'),
      PALLUND_TEST_AUTOCLOSE_DIALOGS: '1',
      ...extra,
    };
    delete env.WAYLAND_DISPLAY;
    return env;
  }

  // Starts the launcher; returns the driver once the page of the shell's origin is loaded.
  async start(launcher, extraEnv = {}) {
    this.xvfb = await startXvfb();
    const port = await freePort();
    this.driverProcess = startDriver(port, this.env(extraEnv));
    this.driver = new WebDriver(`http://127.0.0.1:${port}`);
    await waitFor('WebKitWebDriver', async () => (await fetch(`${this.driver.base}/status`)).ok);
    const binary = writeLauncherWrapper(this.root, launcher, this.exitFile);
    await this.driver.start({'webkitgtk:browserOptions': {binary, args: []}});
    await this.driver.timeouts({script: 15000});
    await waitFor('the page', async () => {
      const url = await this.driver.url();
      return url.startsWith('pallund-app://localhost/') &&
          (await this.driver.execute('return document.readyState')) === 'complete';
    }, 60000);
    return this.driver;
  }

  waitExit() {
    return waitFor(
        'the launcher to end',
        () => existsSync(this.exitFile) && readFileSync(this.exitFile, 'utf8').trim());
  }

  async step(name, body) {
    try {
      const started = Date.now();
      await body();
      console.log(`ok - ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      this.failures += 1;
      console.log(`not ok - ${name}\n  ${error.stack ?? error}`);
    }
  }

  async finish() {
    if (this.driver) await this.driver.end().catch(() => {});
    await stop(this.driverProcess);
    // The session buses that GTK started for the launcher end with the display.
    if (this.xvfb) await stop(this.xvfb.process);
    await waitForProcessesUsing(this.root).catch((error) => console.log(`# ${error.message}`));
    rmSync(this.root, {recursive: true, force: true});
    console.log(this.failures ? `${this.failures} failed` : 'all passed');
    process.exit(this.failures ? 1 : 0);
  }
}
