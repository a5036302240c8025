// Every route of the stand-in, the same on HTTP and HTTPS: the client-data host, the launcher's
// update endpoint, the web service under "/api", pictures, test fixtures and the control door.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { PACKAGE_NAME } from './client_package.mjs';
import { controlAnswer } from './control.mjs';
import { fixtureArchive } from './fixtures.mjs';
import { pictureFor } from './pictures.mjs';
import { corsHeaders, json, notFound, sendAnswer, text } from './responder.mjs';
import { isValidVersion } from './update_offer.mjs';
import { webServiceAnswer } from './web_service.mjs';

// Control requests carry fault bodies, which may stand for hostile answers of several MiB.
const BODY_LIMIT = 32 << 20;
// Stands in for a manifest digest that matches nothing.
const WRONG_DIGEST = createHash('sha256').update('not the package').digest('hex');
const FIXTURE_ZIP = /^\/__fixtures\/([a-z-]+)\.zip$/;
const FIXTURE_MANIFEST = /^\/__fixtures\/([a-z-]+)\/latest\.json$/;
const INSTALLER = /^\/updates\/pallund-launcher-(.+)-(installer\.sh|setup\.exe)$/;

const sha256 = (data) => createHash('sha256').update(data).digest('hex');

function clientManifest(state, base, fault) {
  const sha = fault?.wrongDigest ? WRONG_DIGEST : state.clientPackage.sha256;
  return json({ version: state.clientVersion, url: `${base}/files/${PACKAGE_NAME}`, sha256: sha });
}

function checksumList(state, fault) {
  const list = { ...state.clientPackage.checksums };
  // A wrong digest for one real file: verification then reports exactly that file.
  if (fault?.wrongDigest) list['MTA/core.dll'] = WRONG_DIGEST;
  return json(list);
}

function fixtureAnswer(pathname, base, fault) {
  const zip = FIXTURE_ZIP.exec(pathname);
  if (zip) {
    const bytes = fixtureArchive(zip[1]);
    return bytes && { status: 200, type: 'application/zip', body: bytes };
  }
  const manifest = FIXTURE_MANIFEST.exec(pathname);
  const bytes = manifest && fixtureArchive(manifest[1]);
  if (!bytes) return undefined;
  const sha = fault?.wrongDigest ? WRONG_DIGEST : sha256(bytes);
  return json({ version: '1.0.0', url: `${base}/__fixtures/${manifest[1]}.zip`, sha256: sha });
}

function installerAnswer(state, pathname) {
  const match = INSTALLER.exec(pathname);
  if (!match || !isValidVersion(match[1])) return undefined;
  const windows = match[2] === 'setup.exe';
  if (windows && !state.offer.windowsInstaller) return undefined;
  const file = state.offer.packagePath(match[1], windows);
  const type = windows ? 'application/vnd.microsoft.portable-executable' : 'application/x-sh';
  return { status: 200, type, file, size: fs.statSync(file).size };
}

function dataAnswer(state, pathname, base, fault) {
  switch (pathname) {
    case '/data/latest.json':
      return clientManifest(state, base, fault);
    case '/data/checksum.json':
      return checksumList(state, fault);
    case `/files/${PACKAGE_NAME}`:
      return { status: 200, type: 'application/zip', file: state.clientPackage.path, size: state.clientPackage.size };
    case '/latest.json': {
      return state.update.version ? json(state.offer.manifest(base, state.update, state.pubDate)) : text('', 204);
    }
    default:
      break;
  }
  if (pathname.startsWith('/api/')) return webServiceAnswer(pathname.slice(4), base);
  if (pathname.startsWith('/img/')) {
    const svg = pictureFor(path.posix.basename(pathname));
    return svg && { status: 200, type: 'image/svg+xml', body: svg };
  }
  if (pathname.startsWith('/__fixtures/')) return fixtureAnswer(pathname, base, fault);
  if (pathname.startsWith('/updates/')) return installerAnswer(state, pathname);
  return undefined;
}

function readBody(req) {
  return new Promise((resolve) => {
    const parts = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size <= BODY_LIMIT) parts.push(chunk);
    });
    req.on('end', () => resolve(size <= BODY_LIMIT ? Buffer.concat(parts).toString('utf8') : null));
    req.on('error', () => resolve(null));
  });
}

async function control(state, req, res, pathname) {
  const raw = req.method === 'POST' ? await readBody(req) : '';
  let body;
  try {
    body = raw ? JSON.parse(raw) : undefined;
  } catch {
    return sendAnswer(req, res, json({ error: 'body is not JSON' }, 400));
  }
  return sendAnswer(req, res, controlAnswer(state, req.method, pathname, body));
}

export function requestHandler(state, scheme) {
  return async (req, res) => {
    const base = state.bases[scheme];
    const pathname = new URL(req.url, 'http://stand-in').pathname;
    corsHeaders(res);
    res.on('close', () => state.record({ scheme, method: req.method, url: req.url, status: res.statusCode,
      accept: req.headers.accept ?? null, origin: req.headers.origin ?? null }));
    try {
      if (req.method === 'OPTIONS') return await sendAnswer(req, res, text('', 204));
      if (pathname.startsWith('/__control/')) return await control(state, req, res, pathname);
      if (req.method !== 'GET' && req.method !== 'HEAD') return await sendAnswer(req, res, text('Method Not Allowed', 405));
      const fault = state.faultFor(pathname, scheme);
      return await sendAnswer(req, res, dataAnswer(state, pathname, base, fault) ?? notFound(), fault);
    } catch (error) {
      process.stderr.write(`stand-in: ${req.method} ${req.url}: ${error.stack ?? error}\n`);
      if (!res.headersSent) return sendAnswer(req, res, text('Internal Server Error', 500));
      res.destroy();
    }
  };
}
