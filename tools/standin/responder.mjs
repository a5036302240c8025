// Sends one answer, after bending it with the fault switched on for its path: delay, another
// status or body, a redirect (a loop, or to another address), no Content-Length, a slow body, a
// cut after some bytes, or a hostile body (trickled, stalled, repeated or endless).
import fs from 'node:fs';
import { STATUS_CODES } from 'node:http';

export function corsHeaders(res) {
  res.setHeader('Access-Control-Allow-Origin', '*');
  res.setHeader('Access-Control-Allow-Methods', 'GET, HEAD, POST, OPTIONS');
  res.setHeader('Access-Control-Allow-Headers', '*');
  res.setHeader('Access-Control-Expose-Headers', '*');
}

export const json = (value, status = 200) => ({ status, type: 'application/json', body: JSON.stringify(value) });
export const text = (body, status = 200) => ({ status, type: 'text/plain; charset=utf-8', body });
export const notFound = () => text('Not Found', 404);

// A body given by a fault is JSON when it reads as JSON, plain text otherwise.
function faultBody(body) {
  try {
    JSON.parse(body);
    return { type: 'application/json', body };
  } catch {
    return { type: 'text/plain; charset=utf-8', body };
  }
}

function applyFault(answer, fault, url) {
  if (!fault) return answer;
  if (fault.redirectLoop) return { status: 302, type: 'text/plain', body: '', headers: { Location: url } };
  if (fault.redirectTo) return { status: 302, type: 'text/plain', body: '', headers: { Location: fault.redirectTo } };
  if (fault.status !== undefined) {
    const body = fault.body ?? `${fault.status} ${STATUS_CODES[fault.status] ?? ''}`.trim();
    return { status: fault.status, ...faultBody(String(body)) };
  }
  if (fault.body !== undefined) return { ...answer, ...faultBody(String(fault.body)) };
  return answer;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const drainedOrClosed = (res) => new Promise((resolve) => {
  const done = () => {
    res.off('drain', done);
    res.off('close', done);
    resolve();
  };
  res.on('drain', done);
  res.on('close', done);
});

async function* chunksOf(source, limit) {
  if (Buffer.isBuffer(source)) {
    for (let at = 0; at < limit; at += 1 << 16) yield source.subarray(at, Math.min(at + (1 << 16), limit));
    return;
  }
  if (limit > 0) yield* fs.createReadStream(source, { end: limit - 1 });
}

// Writes the body up to `limit` bytes, paced to `bytesPerSecond` when given; a cut (limit below
// the size) drops the connection after those bytes instead of finishing the answer.
async function pump(res, source, size, limit, bytesPerSecond) {
  const started = Date.now();
  let sent = 0;
  let flushed = Promise.resolve();
  res.flushHeaders();
  for await (const chunk of chunksOf(source, limit)) {
    if (res.destroyed) return;
    const pieceSize = bytesPerSecond ? Math.max(1024, Math.floor(bytesPerSecond / 20)) : chunk.length;
    for (let at = 0; at < chunk.length; at += pieceSize) {
      const piece = chunk.subarray(at, at + pieceSize);
      let more;
      flushed = new Promise((resolve) => { more = res.write(piece, resolve); });
      if (!more) await drainedOrClosed(res);
      sent += piece.length;
      const due = bytesPerSecond ? started + (sent * 1000) / bytesPerSecond - Date.now() : 0;
      if (due > 0) await sleep(due);
    }
  }
  if (limit < size) {
    // Only after the last bytes reached the socket, or they would be lost with it.
    await flushed;
    res.destroy();
  } else {
    res.end();
  }
}

const closed = (res) => new Promise((resolve) => {
  if (res.destroyed) resolve();
  else res.once('close', resolve);
});

async function writeOrClose(res, piece) {
  if (!res.write(piece)) await drainedOrClosed(res);
}

// The hostile bodies: one byte per `trickleMs`, silence after `stallAfterBytes` with the
// connection held open until the client gives up, or the body over and over until it hangs up.
async function pumpHostile(res, source, size, fault) {
  res.flushHeaders();
  if (fault.endlessBody) {
    const piece = Buffer.isBuffer(source) && source.length > 0 ? source : Buffer.from(' ');
    while (!res.destroyed) await writeOrClose(res, piece);
    return;
  }
  const limit = fault.stallAfterBytes !== undefined ? Math.min(fault.stallAfterBytes, size) : size;
  for await (const chunk of chunksOf(source, limit)) {
    if (!fault.trickleMs) {
      await writeOrClose(res, chunk);
      continue;
    }
    for (let at = 0; at < chunk.length && !res.destroyed; at++) {
      await writeOrClose(res, chunk.subarray(at, at + 1));
      await sleep(fault.trickleMs);
    }
  }
  if (res.destroyed) return;
  if (fault.stallAfterBytes !== undefined) await closed(res);
  else res.end();
}

const hostile = (fault) => fault && (fault.endlessBody || fault.trickleMs || fault.stallAfterBytes !== undefined);

// answer: { status, type, body (string | Buffer) | file (path) + size, headers }
export async function sendAnswer(req, res, answer, fault) {
  if (fault?.delayMs > 0) await sleep(fault.delayMs);
  const final = applyFault(answer, fault, req.url);
  res.statusCode = final.status;
  for (const [name, value] of Object.entries(final.headers ?? {})) res.setHeader(name, value);
  if (final.status === 204 || final.status === 304) {
    res.end();
    return;
  }
  res.setHeader('Content-Type', final.type ?? 'application/octet-stream');
  let source = final.file ?? Buffer.from(final.body ?? '');
  if (fault?.repeatBody && Buffer.isBuffer(source)) source = Buffer.concat(Array(fault.repeatBody).fill(source));
  const size = final.file ? final.size : source.length;
  if (!fault?.noContentLength && !fault?.endlessBody) res.setHeader('Content-Length', size);
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  if (hostile(fault)) {
    await pumpHostile(res, source, size, fault);
    return;
  }
  const cut = fault?.cutAfterBytes;
  const limit = Number.isInteger(cut) && cut >= 0 && cut < size ? cut : size;
  if (limit < size || fault?.bytesPerSecond) {
    await pump(res, source, size, limit, fault?.bytesPerSecond);
  } else if (final.file) {
    fs.createReadStream(final.file).pipe(res);
  } else if (fault?.noContentLength) {
    // Written apart from end(), so that the answer goes out chunked.
    res.write(source);
    res.end();
  } else {
    res.end(source);
  }
}
