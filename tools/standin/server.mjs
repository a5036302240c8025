// Local stand-in of the Pallund community's servers for tests and benchmarks.
// Run: node tools/standin/server.mjs --state-dir DIR [options]; see cli_options.mjs.
// On ready it prints one JSON line (addresses, CA file, package digest, update key) to stdout and
// runs until killed, or until its stdin closes when stdin is a pipe. Both listeners (127.0.0.1)
// serve the same routes:
//   /data/latest.json, /data/checksum.json, /files/pallund-client.zip   client-data host
//   /latest.json (204 until an update is offered), /updates/...          launcher updates
//   /api/status, /api/lastnews, /api/news/N, /api/playercount|playerpeak|playeraverage,
//   /api/event, /api/chart[/day|/week|/month], /img/*.svg                web service
//   /__fixtures/<name>.zip and /__fixtures/<name>/latest.json            faulty archives
//   /__control/state|requests (GET), /__control/faults|reset|update|client (POST)
// Fault fields per path: status, body, delayMs, redirectLoop, redirectTo, noContentLength,
// cutAfterBytes, bytesPerSecond, stallAfterBytes, trickleMs, repeatBody, endlessBody, wrongDigest
// (manifests: a wrong sha256; checksum list: one wrong digest), scheme (only on that listener).
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import { ensureClientPackage } from './client_package.mjs';
import { parseOptions, USAGE } from './cli_options.mjs';
import { requestHandler } from './routes.mjs';
import { StandinState } from './standin_state.mjs';
import { withStateLock } from './state_lock.mjs';
import { ensureTlsFiles } from './tls_files.mjs';
import { UpdateOffer } from './update_offer.mjs';

function listen(server, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server.address().port));
  });
}

function stopWhenStdinCloses(stop) {
  const stdin = fs.fstatSync(0);
  if (!stdin.isFIFO() && !stdin.isSocket()) return;
  process.stdin.on('end', stop);
  process.stdin.on('close', stop);
  process.stdin.on('error', stop);
  process.stdin.resume();
}

async function main() {
  let options;
  try {
    options = parseOptions(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`${error.message}\n${USAGE}\n`);
    process.exit(2);
  }
  fs.mkdirSync(options.stateDir, { recursive: true });
  const { tls, clientPackage, offer } = await withStateLock(options.stateDir, async () => ({
    tls: ensureTlsFiles(options.stateDir),
    clientPackage: await ensureClientPackage(options.stateDir,
      { megabytes: options.packageMb, files: options.packageFiles, gameExe: options.gameExe }),
    offer: new UpdateOffer(options.stateDir, options.updateKeyDir, options.windowsInstaller),
  }));
  const pubDate = new Date().toISOString().replace(/\.\d{3}Z$/, 'Z');
  const state = new StandinState({ options, tls, clientPackage, offer, pubDate });
  if (state.update.version) offer.signature(state.update.version, 'good');

  const plain = http.createServer(requestHandler(state, 'http'));
  const secure = https.createServer(
    { key: fs.readFileSync(tls.key), cert: fs.readFileSync(tls.cert) }, requestHandler(state, 'https'));
  for (const server of [plain, secure]) server.keepAliveTimeout = 2000;
  state.bases.http = `http://127.0.0.1:${await listen(plain, options.httpPort)}`;
  state.bases.https = `https://127.0.0.1:${await listen(secure, options.httpsPort)}`;

  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  stopWhenStdinCloses(stop);
  process.stdout.write(`${JSON.stringify(state.readyLine())}\n`);
}

main().catch((error) => {
  process.stderr.write(`stand-in failed to start: ${error.stack ?? error}\n`);
  process.exit(1);
});
