// One stand-in at a time prepares a state folder (certificates, keys, package): parallel test
// runs may share one folder, and half-written sets must never be mixed.
import fs from 'node:fs';
import path from 'node:path';

const STALE_MS = 10 * 60 * 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function withStateLock(stateDir, work) {
  const lock = path.join(stateDir, '.prepare.lock');
  for (;;) {
    try {
      fs.mkdirSync(lock);
      break;
    } catch (error) {
      if (error.code !== 'EEXIST') throw error;
      // A lock left by a killed stand-in would block every later start.
      const age = Date.now() - (fs.statSync(lock, { throwIfNoEntry: false })?.mtimeMs ?? Date.now());
      if (age > STALE_MS) fs.rmSync(lock, { recursive: true, force: true });
      await sleep(50);
    }
  }
  try {
    return await work();
  } finally {
    fs.rmSync(lock, { recursive: true, force: true });
  }
}
