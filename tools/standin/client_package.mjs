// Builds the sample client package into the state folder, or reuses the one built earlier with
// the same parameters. The archive streams to disk; only one file's content is in memory at once.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { compressAsync } from './entry_codecs.mjs';
import { planFiles, planFolders } from './package_plan.mjs';
import { sampleBytes } from './sample_content.mjs';
import { ToolCompressors } from './tool_compressors.mjs';
import { UNIX_MODE, ZipWriter } from './zip_writer.mjs';

export const PACKAGE_NAME = 'pallund-client.zip';
// Raise when the generated content changes, so that old cached packages are rebuilt.
const GENERATOR_VERSION = 2;

// Entries compress side by side ahead of the one being written, within these bounds on memory.
const AHEAD_FILES = 16;
const AHEAD_BYTES = 64 * 1024 * 1024;

const sha256 = (data) => createHash('sha256').update(data).digest('hex');

function fileSink(fd, digest) {
  return {
    write(buffer) {
      digest.update(buffer);
      for (let done = 0; done < buffer.length;) done += fs.writeSync(fd, buffer, done);
    },
  };
}

async function build(zipPath, params) {
  const gameData = params.game ? fs.readFileSync(params.game.path) : null;
  const files = planFiles(Math.round(params.megabytes * 1024 * 1024), params.files, gameData);
  const checksums = {};
  const digest = createHash('sha256');
  const partial = `${zipPath}.${process.pid}.partial`;
  const fd = fs.openSync(partial, 'w');
  const tools = new ToolCompressors();
  const prepare = (index) => {
    const file = files[index];
    const data = file.data ?? sampleBytes(index, file.kind, file.size);
    checksums[file.name] = sha256(data);
    return compressAsync(file.method, data, tools).then((compressed) => ({ file, data, compressed }));
  };
  try {
    const writer = new ZipWriter(fileSink(fd, digest));
    for (const folder of planFolders(files)) writer.add({ name: folder, dir: true });
    const pending = [];
    let next = 0;
    let pendingBytes = 0;
    const refill = () => {
      while (next < files.length && (pending.length === 0
        || (pending.length < AHEAD_FILES && pendingBytes < AHEAD_BYTES))) {
        pendingBytes += files[next].size ?? 0;
        pending.push(prepare(next++));
      }
    };
    for (refill(); pending.length > 0; refill()) {
      const { file, data, compressed } = await pending.shift();
      pendingBytes -= file.size ?? 0;
      const mode = file.executable ? UNIX_MODE.executable : UNIX_MODE.file;
      writer.add({ name: file.name, data, compressed, method: file.method, mode });
    }
    writer.finish();
  } catch (error) {
    fs.rmSync(partial, { force: true });
    throw error;
  } finally {
    fs.closeSync(fd);
    tools.close();
  }
  fs.renameSync(partial, zipPath);
  return { params, sha256: digest.digest('hex'), size: fs.statSync(zipPath).size, checksums };
}

function cached(zipPath, metaPath, params) {
  try {
    const meta = JSON.parse(fs.readFileSync(metaPath, 'utf8'));
    const same = JSON.stringify(meta.params) === JSON.stringify(params);
    return same && fs.statSync(zipPath).size === meta.size ? meta : null;
  } catch {
    return null;
  }
}

// Gives { path, sha256, size, checksums: { name: digest } } for the package described by
// { megabytes, files }.
export async function ensureClientPackage(stateDir, { megabytes, files, gameExe = null }) {
  // A given game program is part of the key by its digest, so a changed one builds anew.
  const game = gameExe ? { path: gameExe, sha256: sha256(fs.readFileSync(gameExe)) } : null;
  const params = { generator: GENERATOR_VERSION, megabytes, files, ...(game ? { game } : {}) };
  const zipPath = path.join(stateDir, PACKAGE_NAME);
  const metaPath = path.join(stateDir, 'pallund-client.meta.json');
  let meta = cached(zipPath, metaPath, params);
  if (!meta) {
    meta = await build(zipPath, params);
    fs.writeFileSync(metaPath, JSON.stringify(meta));
  }
  return { path: zipPath, ...meta };
}
