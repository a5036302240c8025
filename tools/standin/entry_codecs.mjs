// Compression of single zip entries. Deflate runs in-process; bzip2 and Zstandard go through the
// Debian command-line tools so that the streams are exactly what a real archiver would write.
import { spawn, spawnSync } from 'node:child_process';
import { promisify } from 'node:util';
import { deflateRaw, deflateRawSync } from 'node:zlib';

const deflateRawAsync = promisify(deflateRaw);
// Fast settings: the stand-in must build a benchmark-sized package in seconds.
const DEFLATE_LEVEL = 1;

export const METHOD = Object.freeze({ stored: 0, deflate: 8, bzip2: 12, zstd: 93 });

// Oldest "version needed to extract" per method, as archivers record it.
export const VERSION_NEEDED = Object.freeze({ 0: 10, 8: 20, 12: 46, 93: 63 });

function runFilter(program, args, input) {
  const out = spawnSync(program, args, { input, maxBuffer: input.length * 2 + (1 << 20) });
  if (out.error) throw new Error(`${program}: ${out.error.message}`);
  if (out.status !== 0) throw new Error(`${program} failed: ${String(out.stderr).trim()}`);
  return out.stdout;
}

const FILTERS = {
  [METHOD.bzip2]: ['bzip2', ['-c', '-1']],
  [METHOD.zstd]: ['zstd', ['-c', '-q', '-3']],
};

function runFilterAsync(program, args, input) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (b) => out.push(b));
    child.stderr.on('data', (b) => err.push(b));
    child.on('error', (e) => reject(new Error(`${program}: ${e.message}`)));
    child.on('close', (code) => (code === 0 ? resolve(Buffer.concat(out))
      : reject(new Error(`${program} failed: ${Buffer.concat(err).toString().trim()}`))));
    child.stdin.end(input);
  });
}

// The same as compress(), off the main thread, so that many entries compress side by side.
export function compressAsync(method, data) {
  if (method === METHOD.stored) return Promise.resolve(data);
  if (method === METHOD.deflate) return deflateRawAsync(data, { level: DEFLATE_LEVEL });
  const filter = FILTERS[method];
  if (!filter) return Promise.reject(new Error(`unknown compression method ${method}`));
  return runFilterAsync(filter[0], filter[1], data);
}

export function compress(method, data) {
  switch (method) {
    case METHOD.stored:
      return data;
    case METHOD.deflate:
      return deflateRawSync(data, { level: DEFLATE_LEVEL });
    case METHOD.bzip2:
    case METHOD.zstd:
      return runFilter(FILTERS[method][0], FILTERS[method][1], data);
    default:
      throw new Error(`unknown compression method ${method}`);
  }
}
