// The host's commands in the Windows build: launcher-invoke.exe under Wine installs the client
// from the stand-in, verifies it and starts the game, then moves the installation and uninstalls
// it, as the page would ask for them one after the other; the self-updater downloads a signed
// Windows installer, starts it in its passive mode and ends the program with 0; and the downloads
// take the proxy that the prefix's Internet Settings name, unless a proxy variable is set.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { post, run, startStandin } from '../standin/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WINE_RUN = path.resolve(here, '../../scripts/wine-run');
const INVOKE = process.env.PALLUND_LAUNCHER_INVOKE;
const GAME = process.env.PALLUND_GAME_STANDIN;
const WINE_CACHE = process.env.PALLUND_WINE_CACHE;

// Wine shows the Linux root as drive Z.
const windowsPath = (linux) => `Z:${linux.replaceAll('/', '\\')}`;

let standin;
let root;
let env;
let programData;  // the Linux path of the prefix's PROGRAMDATA, which Wine sets itself

// Runs one command; gives the JSON lines it printed (events, exit requests, then the answer).
async function invoke(name, args) {
  const out = await run(WINE_RUN, [INVOKE, name, JSON.stringify(args)], { env, timeout: 240000 });
  const lines = out.stdout.toString('utf8').split('\n').filter((l) => l.trim() !== '');
  assert.ok(lines.length > 0, `${name} printed nothing: ${out.stderr}`);
  return lines.map((line) => JSON.parse(line));
}

const answer = (lines) => lines[lines.length - 1];

// The Linux path of a folder of the Wine prefix, named with Windows variables.
async function prefixFolder(windowsText) {
  const shown = await run(WINE_RUN, ['cmd', '/c', 'echo', windowsText], { env });
  const folder = shown.stdout.toString('utf8').trim();
  assert.match(folder, /^[A-Z]:\\/, shown.stderr);
  const unix = await run(WINE_RUN, ['winepath', '-u', folder], { env });
  return unix.stdout.toString('utf8').trim();
}

// The game and the installer are started and not waited for; a record appears once one ran.
async function startRecord(record) {
  for (let i = 0; i < 600 && !fs.existsSync(record); i++) {
    await new Promise((resolve) => { setTimeout(resolve, 100); });
  }
  return fs.readFileSync(record, 'utf8');
}

// A proxy of the test's own on 127.0.0.1: CONNECT tunnels, each recorded.
async function startProxy() {
  const seen = [];
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    seen.push(`${request.method} ${request.url}`);
    response.writeHead(502).end();
  });
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  server.on('connect', (request, socket, head) => {
    seen.push(`CONNECT ${request.url}`);
    const colon = request.url.lastIndexOf(':');
    const upstream = net.connect(Number(request.url.slice(colon + 1)), request.url.slice(0, colon), () => {
      socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    sockets.add(upstream);
    upstream.on('close', () => sockets.delete(upstream));
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  const close = async () => {
    for (const socket of sockets) socket.destroy();
    await new Promise((resolve) => { server.close(resolve); });
  };
  return { seen, port: server.address().port, close };
}

const INTERNET_SETTINGS = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings';

async function setProxySettings(values) {
  for (const name of ['ProxyEnable', 'ProxyServer', 'ProxyOverride']) {
    await run(WINE_RUN, ['reg', 'delete', INTERNET_SETTINGS, '/v', name, '/f'], { env });
  }
  for (const [name, type, data] of values) {
    const out = await run(WINE_RUN, ['reg', 'add', INTERNET_SETTINGS, '/v', name, '/t', type, '/d', data, '/f'], { env });
    assert.equal(out.code, 0, out.stderr);
  }
}

before(async () => {
  assert.ok(INVOKE && GAME && WINE_CACHE, 'run through ctest of the Windows build');
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'pallund-wine-'));
  // The game's stand-in also stands in for the launcher's installer: it records how it started.
  standin = await startStandin(['--game-exe', GAME, '--windows-installer', GAME]);
  env = {
    ...process.env,
    PALLUND_CACHE_DIR: WINE_CACHE,
    PALLUND_CA_FILE: windowsPath(standin.ready.ca),
  };
  // A fresh app data folder and shared folder in the suite's own prefix: what an earlier run left
  // does not count.
  fs.rmSync(await prefixFolder('%APPDATA%\\com.pallund.launcher'), { recursive: true, force: true });
  programData = await prefixFolder('%PROGRAMDATA%');
  fs.rmSync(path.join(programData, 'Pallund All'), { recursive: true, force: true });
  // No proxy that an interrupted run left in the prefix.
  await setProxySettings([]);
});

after(async () => {
  await standin?.stop();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

test('install, verify and start, move, uninstall', async () => {
  const https = standin.ready.https;
  const first = windowsPath(path.join(root, 'Játékok', 'Pallund'));
  const moved = windowsPath(path.join(root, 'Máshol', 'Pallund'));

  assert.deepEqual(answer(await invoke('save_install_path', { installPath: first })), { ok: null });
  assert.deepEqual(answer(await invoke('load_install_path', {})), { ok: { install_path: first } });

  const download = await invoke('download_client', {
    manifestUrl: `${https}/data/latest.json`, targetDir: first, eventName: 'client:progress',
  });
  assert.deepEqual(answer(download), { ok: '1.0.0' });
  const kinds = new Set(download.slice(0, -1).map((line) => line.payload?.type));
  for (const kind of ['status', 'download', 'extract', 'done']) assert.ok(kinds.has(kind), kind);
  const installed = path.join(root, 'Játékok', 'Pallund');
  assert.equal(fs.readFileSync(path.join(installed, 'version.json'), 'utf8'),
    '{\n  "version": "1.0.0"\n}');
  assert.ok(fs.existsSync(path.join(installed, 'MTA', 'locale', 'hu_HU', 'Üdvözlet a szerveren.txt')));
  assert.ok(fs.existsSync(path.join(programData, 'Pallund All', 'Common')));
  assert.deepEqual(answer(await invoke('is_client_installed', { clientDir: first })),
    { ok: { installed: true } });

  const verify = await invoke('verify_install_checksums', {
    checksumJsonUrl: `${https}/data/checksum.json`, installPath: first,
    eventName: 'client:checksum_progress',
  });
  assert.equal(answer(verify).ok?.all_ok, true, JSON.stringify(answer(verify)));
  assert.ok(verify.some((line) => line.exit === 0), 'the launcher asked to end with 0');
  assert.equal(await startRecord(path.join(installed, 'launch-record.txt')), `args=launcher cwd=${first}\n`);

  assert.deepEqual(answer(await invoke('save_install_path', { installPath: moved })), { ok: null });
  const movedUnix = path.join(root, 'Máshol', 'Pallund');
  assert.ok(!fs.existsSync(installed), 'the old folder is gone');
  assert.ok(fs.existsSync(path.join(movedUnix, 'version.json')));
  assert.deepEqual(answer(await invoke('load_install_path', {})), { ok: { install_path: moved } });

  assert.deepEqual(answer(await invoke('uninstall_client', { deleteUserData: true })), { ok: null });
  assert.ok(!fs.existsSync(path.join(movedUnix, 'version.json')), 'the client files are gone');
  assert.deepEqual(answer(await invoke('is_client_installed', { clientDir: moved })),
    { ok: { installed: false } });
});

test('self-update: only a signed installer starts, in its passive mode, then exit 0', async () => {
  const record = path.join(root, 'installer-record.txt');
  const updateEnv = {
    ...env,
    PALLUND_UPDATER_ENDPOINT: `${standin.ready.https}/latest.json`,
    PALLUND_UPDATER_PUBKEY: standin.ready.updatePubkey,
    PALLUND_STANDIN_RECORD: windowsPath(record),
  };
  const selfUpdate = async () => {
    const out = await run(WINE_RUN, [INVOKE, '--self-update'], { env: updateEnv, timeout: 240000 });
    const lines = out.stdout.toString('utf8').split('\n').filter((l) => l.trim() !== '');
    return { code: out.code, lines: lines.map((line) => JSON.parse(line)), stderr: out.stderr };
  };
  try {
    const none = await selfUpdate();
    assert.deepEqual(none.lines, [{ ok: null }], none.stderr);
    assert.equal(none.code, 1, 'no update: nothing asks the program to end');

    await post(standin.ready.http, '/__control/update', { version: '1.2.2', signature: 'otherkey' });
    const foreign = await selfUpdate();
    assert.equal(foreign.lines[0].ok?.version, '1.2.2', foreign.stderr);
    assert.match(answer(foreign.lines).err ?? '', /another key/);
    assert.equal(foreign.code, 1);

    await post(standin.ready.http, '/__control/update', { version: '1.2.2', signature: 'good' });
    const signed = await selfUpdate();
    assert.equal(signed.code, 0, JSON.stringify(signed.lines) + signed.stderr);
    assert.deepEqual(signed.lines.filter((line) => 'ok' in line || 'err' in line).slice(1), [{ ok: null }]);
    assert.deepEqual(answer(signed.lines), { exit: 0 });
    const progress = signed.lines.filter((line) => line.event === 'updater:progress').map((l) => l.payload.event);
    assert.equal(progress[0], 'Started');
    assert.equal(progress[progress.length - 1], 'Finished');
    const started = await startRecord(record);
    assert.match(started, /^args=\/P cwd=/);
    assert.equal(started.split('\n').length, 2, 'the refused package never ran');
  } finally {
    await post(standin.ready.http, '/__control/update', { version: null });
  }
});

test('downloads take the proxy of the system settings; a proxy variable comes first', async () => {
  const proxy = await startProxy();
  const updateEnv = {
    ...env,
    PALLUND_UPDATER_ENDPOINT: `${standin.ready.https}/latest.json`,
    PALLUND_UPDATER_PUBKEY: standin.ready.updatePubkey,
  };
  for (const name of ['http_proxy', 'https_proxy', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY', 'no_proxy', 'NO_PROXY']) {
    delete updateEnv[name];
  }
  const check = async (extraEnv = {}) => {
    const out = await run(WINE_RUN, [INVOKE, '--self-update'], { env: { ...updateEnv, ...extraEnv }, timeout: 240000 });
    const lines = out.stdout.toString('utf8').split('\n').filter((l) => l.trim() !== '');
    return { lines: lines.map((line) => JSON.parse(line)), stderr: out.stderr };
  };
  const target = new URL(standin.ready.https).host;
  const tunnels = () => proxy.seen.filter((line) => line === `CONNECT ${target}`).length;
  try {
    // The per-scheme form; loopback would go direct without "<-loopback>".
    await setProxySettings([
      ['ProxyEnable', 'REG_DWORD', '1'],
      ['ProxyServer', 'REG_SZ', `http=127.0.0.1:9;https=127.0.0.1:${proxy.port}`],
      ['ProxyOverride', 'REG_SZ', '<local>;<-loopback>'],
    ]);
    const through = await check();
    assert.deepEqual(through.lines, [{ ok: null }], through.stderr);
    assert.equal(tunnels(), 1, JSON.stringify(proxy.seen));

    // The bypass list with a wildcard.
    await setProxySettings([
      ['ProxyEnable', 'REG_DWORD', '1'],
      ['ProxyServer', 'REG_SZ', `127.0.0.1:${proxy.port}`],
      ['ProxyOverride', 'REG_SZ', '<-loopback>;127.0.*'],
    ]);
    const direct = await check();
    assert.deepEqual(direct.lines, [{ ok: null }], direct.stderr);
    assert.equal(tunnels(), 1, 'the bypassed address went through the proxy');

    // Switched off: direct again, whatever the server list says.
    await setProxySettings([
      ['ProxyEnable', 'REG_DWORD', '0'],
      ['ProxyServer', 'REG_SZ', '127.0.0.1:9'],
    ]);
    assert.deepEqual((await check()).lines, [{ ok: null }]);

    // The variable comes first: the settings name a proxy that is not there.
    await setProxySettings([
      ['ProxyEnable', 'REG_DWORD', '1'],
      ['ProxyServer', 'REG_SZ', '127.0.0.1:9'],
      ['ProxyOverride', 'REG_SZ', '<-loopback>'],
    ]);
    const failing = await check();
    assert.match(answer(failing.lines).err ?? '', /./, 'the dead proxy of the settings was used');
    const variable = await check({ https_proxy: `http://127.0.0.1:${proxy.port}` });
    assert.deepEqual(variable.lines, [{ ok: null }], variable.stderr);
    assert.equal(tunnels(), 2);
  } finally {
    await setProxySettings([]);
    await proxy.close();
  }
});
