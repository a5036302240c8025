// The sample client package against its manifest and checksum list, extracted by libarchive,
// and the game stand-in inside it.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { curl, getJson, run, startStandin, tempDir } from './harness.mjs';

let standin;
let work;
let zipPath;
before(async () => {
  standin = await startStandin(['--package-mb', '1', '--package-files', '24']);
  work = tempDir();
  zipPath = path.join(work, 'client.zip');
});
after(async () => {
  await standin.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const sha256 = (file) => createHash('sha256').update(fs.readFileSync(file)).digest('hex');

test('the manifest digest is the digest of the downloaded archive', async () => {
  const manifest = await getJson(`${standin.ready.http}/data/latest.json`);
  assert.equal(manifest.version, '1.0.0');
  const download = await curl(['-f', '-o', zipPath, manifest.url]);
  assert.equal(download.code, 0, download.stderr);
  const sum = await run('sha256sum', [zipPath]);
  assert.equal(sum.stdout.toString().split(' ')[0], manifest.sha256);
  assert.equal(manifest.sha256, standin.ready.packageSha256);
});

test('every method is used and every listed file extracts with its digest', async () => {
  const listing = (await run('unzip', ['-Zv', zipPath])).stdout.toString();
  const methods = new Set(listing.match(/compression method: +.*/g).map((l) => l.split(/: +/)[1]));
  assert.deepEqual([...methods].sort(), ['bzipped', 'deflated', 'none (stored)', 'unknown (93)']);
  const out = path.join(work, 'out');
  fs.mkdirSync(out);
  const extract = await run('bsdtar', ['-xf', zipPath, '-C', out], { stdio: ['ignore', 'pipe', 'pipe'] });
  assert.equal(extract.code, 0, extract.stderr);
  const list = await getJson(`${standin.ready.http}/data/checksum.json`);
  const names = Object.keys(list);
  assert.equal(names.length, 24);
  for (const name of names) {
    assert.ok(!name.endsWith('/') && !name.includes('\\'), name);
    assert.equal(sha256(path.join(out, name)), list[name], name);
  }
  assert.ok(fs.statSync(path.join(out, 'screenshots')).isDirectory());
  const state = await getJson(`${standin.ready.http}/__control/state`);
  assert.deepEqual(state.packageFiles.sort(), names.sort());
});

test('the game stand-in runs through sh and records its arguments and folder', async () => {
  const folder = path.join(work, 'out');
  const started = await run('sh', ['Multi Theft Auto.exe', 'launcher'], { cwd: folder });
  assert.equal(started.code, 0, started.stderr);
  const record = fs.readFileSync(path.join(folder, 'launch-record.txt'), 'utf8');
  assert.equal(record, `args=launcher cwd=${fs.realpathSync(folder)}\n`);
});

test('starts that share a state folder build one package; a restart reuses it all', async () => {
  const folder = path.join(work, 'state');
  const args = ['--package-mb', '1', '--package-files', '24'];
  const pair = await Promise.all([startStandin(args, { stateDir: folder }), startStandin(args, { stateDir: folder })]);
  await Promise.all(pair.map((s) => s.stop()));
  for (const s of pair) assert.equal(s.ready.packageSha256, standin.ready.packageSha256);
  assert.equal(pair[0].ready.updatePubkey, pair[1].ready.updatePubkey);
  const kept = ['ca.pem', 'server.pem', 'pallund-client.zip', 'update-key/minisign.pub'];
  const times = () => kept.map((name) => fs.statSync(path.join(folder, name)).mtimeMs);
  const earlier = times();
  const again = await startStandin(args, { stateDir: folder });
  await again.stop();
  assert.equal(again.ready.updatePubkey, pair[0].ready.updatePubkey);
  assert.deepEqual(times(), earlier);
  const certified = await run('openssl', ['verify', '-CAfile', path.join(folder, 'ca.pem'), path.join(folder, 'server.pem')]);
  assert.equal(certified.code, 0, certified.stderr);
});
