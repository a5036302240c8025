// Xvfb on a free display, WebKitWebDriver on a free port, and a wrapper that records the
// launcher's exit code (the driver starts the launcher itself, so we never see its process).

import {spawn} from 'node:child_process';
import {chmodSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {join} from 'node:path';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Xvfb picks a free display itself and writes its number to the descriptor we give it.
export function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb =
        spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
          stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
        });
    let text = '';
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended early with ${code}`)));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({process: xvfb, display: `:${text.trim()}`});
    });
  });
}

// A session bus of the test's own. Without one, GTK autolaunches a bus through dbus-launch that
// stays after the test, with the accessibility bus writing into the test's runtime folder. The
// services the bus starts carry the marks of `env`.
export function startSessionBus(env) {
  return new Promise((resolve, reject) => {
    const bus = spawn(
        'dbus-daemon', ['--session', '--nofork', '--nosyslog', '--print-address=1'],
        {env, stdio: ['ignore', 'pipe', 'inherit']});
    bus.once('error', reject);
    bus.once('exit', (code) => reject(new Error(`dbus-daemon ended early with ${code}`)));
    let text = '';
    bus.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({process: bus, address: text.trim()});
    });
  });
}

export function startDriver(port, env) {
  const driver =
      spawn('WebKitWebDriver', [`--port=${port}`], {env, stdio: ['ignore', 'inherit', 'inherit']});
  return driver;
}

export function writeLauncherWrapper(dir, launcher, exitFile) {
  const wrapper = join(dir, 'launcher-wrapper.sh');
  writeFileSync(
      wrapper,
      `#!/bin/sh\n"${launcher}" "$@"\necho $? > "${exitFile}"\n`,
  );
  chmodSync(wrapper, 0o755);
  return wrapper;
}

const KILL_AFTER_MS = 20000;

// Polls `done` until it holds or `ms` have passed; resolves with whether it held.
function pollUntil(done, ms) {
  const until = Date.now() + ms;
  return new Promise((resolve) => {
    const poll = () => {
      if (done()) return resolve(true);
      if (Date.now() >= until) return resolve(false);
      setTimeout(poll, 50);
    };
    poll();
  });
}

// Ends `child` and resolves once it has exited (killed outright if SIGTERM does not end it).
export async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), KILL_AFTER_MS);
  await exited;
  clearTimeout(timer);
}

// An environment entry that marks a group of processes: everything started with it, and all
// that those start in turn (the launcher, WebKit's web and network processes, the game), carry
// it, so the group can be waited for although the test sees only the first process.
export function mark(label) {
  return {PALLUND_TEST_GROUP: label};
}

function markedProcesses(marker) {
  const entry = Object.entries(marker).map(([key, value]) => `${key}=${value}`)[0];
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    try {
      // A zombie shows no environment: it has ended and writes nothing.
      if (readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(entry)) {
        pids.push(Number(name));
      }
    } catch {
      // Gone meanwhile, or not ours.
    }
  }
  return pids;
}

// Resolves once no process of the group is left (those left after a grace period are killed).
// WebKit's processes outlive the launcher for a moment and write their caches meanwhile, so the
// folders they write are removed only after this.
export async function waitGroupEnded(marker) {
  const none = () => markedProcesses(marker).length === 0;
  if (await pollUntil(none, KILL_AFTER_MS)) return;
  const left = markedProcesses(marker);
  console.log(`# killing processes left by ${marker.PALLUND_TEST_GROUP}: ${left.join(' ')}`);
  for (const pid of left) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // Ended meanwhile.
    }
  }
  if (!(await pollUntil(none, KILL_AFTER_MS))) {
    throw new Error(`processes of ${marker.PALLUND_TEST_GROUP} did not end: ${markedProcesses(marker).join(' ')}`);
  }
}
