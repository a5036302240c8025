import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { startFallbackService } from './fallback-service.mjs';

// The community's servers for the browser tests: the shared stand-in when it is in the tree.
export async function startWebService(repoRoot) {
  const script = path.join(repoRoot, 'tools', 'standin', 'server.mjs');
  if (!existsSync(script)) {
    const fallback = await startFallbackService();
    return { ...fallback, kind: 'fallback' };
  }
  const stateDir = mkdtempSync(path.join(os.tmpdir(), 'pallund-standin-'));
  const child = spawn(process.execPath, [script, '--state-dir', stateDir], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ready = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error('the stand-in did not get ready')), 60000);
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolve(JSON.parse(line));
    });
    child.once('exit', (code) => reject(new Error('the stand-in ended with ' + code)));
  });
  return {
    http: ready.http,
    kind: 'standin',
    // The stand-in writes its state folder until it has ended.
    close: async () => {
      const exited = child.exitCode !== null || child.signalCode !== null
        ? Promise.resolve()
        : new Promise((resolve) => child.once('exit', resolve));
      child.stdin.end();
      child.kill();
      await exited;
      rmSync(stateDir, { recursive: true, force: true });
    },
  };
}
