// Start-up time of the launcher against the smallest WebKitGTK window, once with the launcher's
// page and once with a page of one line that makes the same first host call: the second ratio is
// the launcher's whole cost, page included, over what a window and one call cost at all.
//
//   node bench/startup_bench.mjs --launcher PATH --minimal PATH --assets DIR [--runs N]
//
// Measured per run: wall time from the moment the driver is asked to start the program to the
// moment the page has the reply of its first host command. That command is the terms dialog's
// has_flag at mount; the dialog's Bootstrap controller adds "modal-open" to the body in the same
// task as the reply arrives (false: no terms accepted in the fresh home folder). A mutation
// observer, installed by the first WebDriver call that gets through, takes the page's clock at
// that moment; when the class is already there, the time of that call counts (an upper bound).
// The one-line page adds that class itself when the reply arrives. The three are started by
// WebKitWebDriver under one Xvfb, in turn, each with a fresh home folder; the median of the runs
// of each is compared, and the load average is printed before and after.

import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {loadavg, tmpdir} from 'node:os';
import {join} from 'node:path';
import {parseArgs} from 'node:util';

import {freePort, startDriver, startXvfb, stop} from '../tests/window/processes.mjs';
import {waitFor, WebDriver} from '../tests/window/webdriver.mjs';

const {values: options} = parseArgs({
  options: {
    launcher: {type: 'string'},
    minimal: {type: 'string'},
    assets: {type: 'string'},
    runs: {type: 'string', default: '7'},
  },
});
for (const name of ['launcher', 'minimal', 'assets']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const runs = Number(options.runs);

const ANSWERED = `
  if (document.body && document.body.classList.contains('modal-open')) {
    return window.__answeredAt ?? Date.now();
  }
  if (!window.__watching && document.body) {
    window.__watching = new MutationObserver(() => {
      if (!window.__answeredAt && document.body.classList.contains('modal-open')) {
        window.__answeredAt = Date.now();
      }
    });
    window.__watching.observe(document.body, { attributes: true, attributeFilter: ['class'] });
  }
  return null;`;

async function oneRun(xvfb, binary, args) {
  const root = mkdtempSync(join(tmpdir(), 'pallund-bench-'));
  for (const dir of ['home', 'data', 'cache', 'runtime']) {
    mkdirSync(join(root, dir), {recursive: true, mode: 0o700});
  }
  const env = {
    ...process.env,
    DISPLAY: xvfb.display,
    HOME: join(root, 'home'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_CACHE_HOME: join(root, 'cache'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
    PROGRAMDATA: join(root, 'programdata'),
    // No accessibility bus under Xvfb; both programs would otherwise wait for it alike.
    NO_AT_BRIDGE: '1',
  };
  delete env.WAYLAND_DISPLAY;
  const port = await freePort();
  const driverProcess = startDriver(port, env);
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  try {
    await waitFor('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
    const started = Date.now();
    await driver.start({'webkitgtk:browserOptions': {binary, args}});
    const answered = await waitFor('the first host reply', () => driver.execute(ANSWERED), 30000);
    return answered - started;
  } finally {
    await driver.closeWindow().catch(() => {});
    await driver.end().catch(() => {});
    stop(driverProcess);
    // The web process may still be writing its caches for a moment after the window closed.
    try {
      rmSync(root, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    } catch {
    }
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The first host call of the launcher's page, and nothing else.
const ONE_LINE_PAGE = '<!DOCTYPE html><body><script>__shell.invoke(\'has_flag\', {name: \'accepted_tos\'})' +
    '.then(() => document.body.classList.add(\'modal-open\'));</script>\n';
const oneLine = mkdtempSync(join(tmpdir(), 'pallund-one-line-'));
writeFileSync(join(oneLine, 'index.html'), ONE_LINE_PAGE);

const load = () => loadavg().map((value) => value.toFixed(2)).join(' ');
const loadBefore = load();
const programs = {
  launcher: [options.launcher, []],
  minimal: [options.minimal, [options.assets]],
  oneLine: [options.minimal, [oneLine]],
};
const times = {launcher: [], minimal: [], oneLine: []};
const xvfb = await startXvfb();
try {
  // One unmeasured start of each warms the file cache.
  for (const [binary, args] of Object.values(programs)) await oneRun(xvfb, binary, args);
  for (let i = 0; i < runs; i++) {
    for (const [name, [binary, args]] of Object.entries(programs)) {
      times[name].push(await oneRun(xvfb, binary, args));
    }
  }
} finally {
  stop(xvfb.process);
  rmSync(oneLine, {recursive: true, force: true});
}

const launcher = median(times.launcher);
const minimal = median(times.minimal);
const oneLineMedian = median(times.oneLine);
console.log(`runs per program: ${runs}; load average before: ${loadBefore}, after: ${load()}`);
console.log(`launcher ms: ${times.launcher.join(' ')}  median ${launcher}`);
console.log(`minimal window, same page ms: ${times.minimal.join(' ')}  median ${minimal}`);
console.log(`minimal window, one-line page ms: ${times.oneLine.join(' ')}  median ${oneLineMedian}`);
console.log(`ratio launcher / minimal window, same page: ${(launcher / minimal).toFixed(2)} (goal <= 1.2)`);
console.log(`ratio launcher / minimal window, one-line page: ${(launcher / oneLineMedian).toFixed(2)} (goal <= 1.25)`);
