// Compression of single zip entries. Deflate runs in-process; bzip2 and Zstandard go through the
// Debian command-line tools so that the streams are exactly what a real archiver would write.
import { spawnSync } from 'node:child_process';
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

// The same as compress(), off the main thread, so that many entries compress side by side;
// `tools` (a ToolCompressors) runs bzip2 and zstd.
export function compressAsync(method, data, tools) {
  if (method === METHOD.stored) return Promise.resolve(data);
  if (method === METHOD.deflate) return deflateRawAsync(data, { level: DEFLATE_LEVEL, chunkSize: 1 << 20 });
  if (!FILTERS[method]) return Promise.reject(new Error(`unknown compression method ${method}`));
  return tools.compress(FILTERS[method][0], data);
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
