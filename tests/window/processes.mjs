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

// Ends `child` and resolves once it has ended.
export function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  return ended;
}

// The launcher's web and network processes are started by the launcher, not by us, and may write
// into the test's folders for a moment after it ended: wait until no process names `root` in its
// environment any more (they all inherit the test's HOME).
export async function waitForProcessesUsing(root, ms = 20000) {
  const until = Date.now() + ms;
  const marker = Buffer.from(`=${root}`);
  for (;;) {
    const users = readdirSync('/proc').filter((pid) => {
      if (!/^\d+$/.test(pid) || Number(pid) === process.pid) return false;
      try {
        return readFileSync(`/proc/${pid}/environ`).includes(marker);
      } catch {
        return false;  // ended meanwhile, or not ours
      }
    });
    if (users.length === 0) return;
    if (Date.now() > until) {
      const names = users.map((pid) => {
        try {
          return `${pid} ${readFileSync(`/proc/${pid}/comm`, 'utf8').trim()}`;
        } catch {
          return pid;
        }
      });
      throw new Error(`processes ${names.join(', ')} still use ${root}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
