// Starts the stand-in in a fresh state folder and runs curl and other tools against it.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SERVER = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tools/standin/server.mjs');

// A given state folder is the caller's and stays; a fresh one is removed by stop().
export async function startStandin(extraArgs = [], { stateDir: given } = {}) {
  const stateDir = given ?? fs.mkdtempSync(path.join(os.tmpdir(), 'pallund-standin-'));
  const child = spawn(process.execPath, [SERVER, '--state-dir', stateDir, ...extraArgs],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  const ready = await new Promise((resolve, reject) => {
    let buffered = '';
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      const end = buffered.indexOf('\n');
      if (end >= 0) resolve(JSON.parse(buffered.slice(0, end)));
    });
    child.on('exit', (code) => reject(new Error(`stand-in ended early with ${code}`)));
  });
  const stop = async () => {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.stdin.end();
    await exited;
    if (!given) fs.rmSync(stateDir, { recursive: true, force: true });
  };
  return { ready, child, stateDir, stop };
}

// Runs a program to its end; gives { code, stdout (Buffer), stderr (text) }.
export function run(program, args, options = {}) {
  return new Promise((resolve) => {
    execFile(program, args, { encoding: 'buffer', maxBuffer: 1 << 28, ...options }, (error, stdout, stderr) => {
      resolve({ code: error ? (typeof error.code === 'number' ? error.code : -1) : 0, stdout, stderr: String(stderr) });
    });
  });
}

export const curl = (args, options) => run('curl', ['-sS', '--max-time', '20', ...args], options);

export async function getJson(url, args = []) {
  const out = await curl([...args, url]);
  if (out.code !== 0) throw new Error(`curl ${url} failed: ${out.stderr}`);
  return JSON.parse(out.stdout.toString('utf8'));
}

export async function post(base, route, value) {
  const out = await curl(['-X', 'POST', '--data-binary', JSON.stringify(value), `${base}${route}`]);
  if (out.code !== 0) throw new Error(`POST ${route} failed: ${out.stderr}`);
  return JSON.parse(out.stdout.toString('utf8'));
}

export const tempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'pallund-standin-check-'));
