// Fault switches as download tests use them, and the launcher's signed update offer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { curl, getJson, post, run, startStandin, tempDir } from './harness.mjs';

let standin;
let base;
let work;
before(async () => {
  standin = await startStandin();
  base = standin.ready.http;
  work = tempDir();
});
after(async () => {
  await standin.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const statusOf = async (url) => (await curl(['-o', '/dev/null', '-w', '%{http_code}', url])).stdout.toString();

test('status, cut and chunked faults bend only their paths, reset clears them', async () => {
  const zip = '/files/pallund-client.zip';
  const news = await getJson(`${base}/api/news/1`);
  await post(base, '/__control/faults', {
    '/api/news/1': { bytesPerSecond: 40000, cutAfterBytes: 1000000 },
    '/data/checksum.json': { status: 404 },
    [zip]: { cutAfterBytes: 50000 },
    '/data/latest.json': { noContentLength: true, wrongDigest: true },
  });
  assert.equal(await statusOf(`${base}/data/checksum.json`), '404');
  const cut = await curl(['-o', path.join(work, 'cut.zip'), `${base}${zip}`]);
  assert.equal(cut.code, 18, 'curl: transfer closed with outstanding read data remaining');
  assert.equal(fs.statSync(path.join(work, 'cut.zip')).size, 50000);
  const head = (await curl(['-i', `${base}/data/latest.json`])).stdout.toString();
  assert.match(head, /\r\ntransfer-encoding: chunked\r\n/i);
  assert.doesNotMatch(head, /\r\ncontent-length:/i);
  assert.notEqual(JSON.parse(head.split('\r\n\r\n')[1]).sha256, standin.ready.packageSha256);
  assert.equal(await statusOf(`${base}/api/status`), '200');
  assert.deepEqual(await getJson(`${base}/api/news/1`), news, 'a slow body arrives whole');

  await post(base, '/__control/reset', {});
  assert.equal(await statusOf(`${base}/data/checksum.json`), '200');
  assert.equal((await getJson(`${base}/data/latest.json`)).sha256, standin.ready.packageSha256);
});

test('redirect loops, replaced bodies and bad fault sets', async () => {
  await post(base, '/__control/faults', {
    '/api/lastnews': { redirectLoop: true },
    '/api/playercount': { body: '"42"' },
    '/api/status': { status: 503, body: { status: 'KARBANTARTAS' } },
  });
  assert.equal((await curl(['-L', '--max-redirs', '3', `${base}/api/lastnews`])).code, 47);
  assert.equal(await getJson(`${base}/api/playercount`), '42');
  assert.deepEqual(await getJson(`${base}/api/status`), { status: 'KARBANTARTAS' });
  const refused = await curl(['-X', 'POST', '-d', '{"/x":{"stauts":404}}', '-w', '%{http_code}', `${base}/__control/faults`]);
  assert.match(refused.stdout.toString(), /unknown fault field stauts.*400$/);
  await post(base, '/__control/reset', {});
});

test('hostile bodies: trickled, stalled, repeated, endless; redirects kept to one listener', async () => {
  const list = '/data/checksum.json';
  const whole = (await curl([`${base}${list}`])).stdout;
  await post(base, '/__control/faults', { [list]: { stallAfterBytes: 10 } });
  const stalled = await curl(['--max-time', '2', `${base}${list}`]);
  assert.equal(stalled.code, 28, 'the connection stays open and silent');
  assert.deepEqual(stalled.stdout, whole.subarray(0, 10));
  await post(base, '/__control/faults', { [list]: { trickleMs: 400 } });
  const trickled = await curl(['--max-time', '2', `${base}${list}`]);
  assert.equal(trickled.code, 28);
  assert.ok(trickled.stdout.length >= 3 && trickled.stdout.length <= 6, `${trickled.stdout.length} bytes`);
  await post(base, '/__control/faults', { [list]: { repeatBody: 3 } });
  const repeated = (await curl(['-i', `${base}${list}`])).stdout.toString();
  assert.match(repeated, new RegExp(`\r\ncontent-length: ${whole.length * 3}\r\n`, 'i'));
  await post(base, '/__control/faults', { [list]: { endlessBody: true } });
  const endless = await curl(['--max-time', '1', '-o', path.join(work, 'endless.json'), `${base}${list}`]);
  assert.equal(endless.code, 28);
  assert.ok(fs.statSync(path.join(work, 'endless.json')).size > whole.length * 10);

  const https = standin.ready.https;
  const target = `${base}/api/status`;
  await post(base, '/__control/faults', { [list]: { redirectTo: target, scheme: 'https' } });
  const redirected = (await curl(['-i', '--cacert', standin.ready.ca, `${https}${list}`])).stdout.toString();
  assert.match(redirected, /^HTTP\/1\.1 302 /);
  assert.match(redirected, new RegExp(`\r\nlocation: ${target}\r\n`, 'i'));
  assert.equal(await statusOf(`${base}${list}`), '200', 'the plain listener is left alone');
  await post(base, '/__control/reset', {});
});

async function verifyOffer(kind, flags = []) {
  await post(base, '/__control/update', { version: '1.2.1', signature: kind });
  const manifest = await getJson(`${base}/latest.json`);
  const entry = manifest.platforms['linux-x86_64'];
  const installer = path.join(work, `installer-${kind}.sh`);
  const sig = `${installer}.minisig`;
  assert.equal((await curl(['-f', '-o', installer, entry.url])).code, 0);
  fs.writeFileSync(sig, Buffer.from(entry.signature, 'base64'));
  const pub = Buffer.from(standin.ready.updatePubkey, 'base64').toString().split('\n')[1];
  return { manifest, installer, verify: await run('minisign', ['-V', ...flags, '-P', pub, '-m', installer, '-x', sig]) };
}

test('no update by default; offered updates are signed as asked', async () => {
  assert.equal(await statusOf(`${base}/latest.json`), '204');
  // -H accepts only prehashed signatures: the default ones are, the "legacy" ones are not.
  const good = await verifyOffer('good', ['-H']);
  assert.equal(good.manifest.version, '1.2.1');
  assert.ok(!Number.isNaN(Date.parse(good.manifest.pub_date)));
  assert.equal(good.verify.code, 0, good.verify.stderr);
  assert.equal((await verifyOffer('legacy')).verify.code, 0);
  assert.notEqual((await verifyOffer('legacy', ['-H'])).verify.code, 0);
  for (const kind of ['bad', 'otherkey']) assert.notEqual((await verifyOffer(kind)).verify.code, 0, kind);
  await post(base, '/__control/update', { version: '1.3.0', form: 'flat' });
  const flat = await getJson(`${base}/latest.json`);
  assert.deepEqual(Object.keys(flat), ['version', 'notes', 'pub_date', 'url', 'signature']);

  const ran = await run('sh', [good.installer, '--passive'], { cwd: work });
  assert.equal(ran.code, 0);
  const record = fs.readFileSync(standin.ready.installerRecord, 'utf8');
  assert.equal(record, `version=1.2.1 args=--passive cwd=${fs.realpathSync(work)}\n`);
  await post(base, '/__control/reset', {});
  assert.equal(await statusOf(`${base}/latest.json`), '204');
});

test('fixtures come with manifests whose digest matches', async () => {
  const state = await getJson(`${base}/__control/state`);
  for (const name of state.fixtures) {
    const manifest = await getJson(`${base}/__fixtures/${name}/latest.json`);
    const file = path.join(work, `${name}.zip`);
    assert.equal((await curl(['-f', '-o', file, manifest.url])).code, 0, name);
    const sum = (await run('sha256sum', [file])).stdout.toString().split(' ')[0];
    assert.equal(sum, manifest.sha256, name);
  }
  const hostile = (await run('unzip', ['-Z1', path.join(work, 'hostile.zip')])).stdout.toString();
  assert.ok(hostile.includes('\\\\server\\share\\x\n') && hostile.includes('../x\n'));
  assert.equal(fs.statSync(path.join(work, 'empty.zip')).size, 0);
  const locked = await run('unzip', ['-t', '-P', 'wrong', path.join(work, 'encrypted.zip')]);
  const opened = await run('unzip', ['-t', '-P', 'pallund', path.join(work, 'encrypted.zip')]);
  assert.notEqual(locked.code, 0);
  assert.equal(opened.code, 0, opened.stdout.toString());
  assert.notEqual((await run('unzip', ['-t', path.join(work, 'badcrc.zip')])).code, 0);
});

test('a Windows installer given on the command line is the Windows entry of the offer', async () => {
  assert.equal(await statusOf(`${base}/updates/pallund-launcher-1.2.1-setup.exe`), '404',
    'without one, no Windows installer is served');
  const setup = path.join(work, 'setup.exe');
  fs.writeFileSync(setup, Buffer.from('MZ stands in for an installer\n'));
  const own = await startStandin(['--windows-installer', setup, '--update-version', '1.2.1']);
  try {
    const manifest = await getJson(`${own.ready.http}/latest.json`);
    const windows = manifest.platforms['windows-x86_64'];
    assert.equal(windows.url, `${own.ready.http}/updates/pallund-launcher-1.2.1-setup.exe`);
    assert.match(manifest.platforms['linux-x86_64'].url, /-installer\.sh$/);
    const served = path.join(work, 'served.exe');
    assert.equal((await curl(['-f', '-o', served, windows.url])).code, 0);
    assert.deepEqual(fs.readFileSync(served), fs.readFileSync(setup));
    fs.writeFileSync(`${served}.minisig`, Buffer.from(windows.signature, 'base64'));
    const pub = Buffer.from(own.ready.updatePubkey, 'base64').toString().split('\n')[1];
    const verified = await run('minisign', ['-V', '-P', pub, '-m', served, '-x', `${served}.minisig`]);
    assert.equal(verified.code, 0, verified.stderr);
  } finally {
    await own.stop();
  }
});
