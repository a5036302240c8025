// Sends one answer, after bending it with the fault switched on for its path: delay, another
// status or body, a redirect loop, no Content-Length, or a connection cut after some bytes.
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
  if (fault.status !== undefined) {
    const body = fault.body ?? `${fault.status} ${STATUS_CODES[fault.status] ?? ''}`.trim();
    return { status: fault.status, ...faultBody(String(body)) };
  }
  if (fault.body !== undefined) return { ...answer, ...faultBody(String(fault.body)) };
  return answer;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function writeLimited(res, source, limit) {
  // Gives the bytes up to the cut, then drops the connection without finishing the answer.
  if (Buffer.isBuffer(source)) {
    if (limit === 0) {
      res.flushHeaders();
      setImmediate(() => res.destroy());
    } else {
      res.write(source.subarray(0, limit), () => res.destroy());
    }
    return;
  }
  if (limit === 0) {
    res.flushHeaders();
    setImmediate(() => res.destroy());
    return;
  }
  const stream = fs.createReadStream(source, { end: limit - 1 });
  stream.on('data', (chunk) => { if (!res.write(chunk)) stream.pause(); });
  res.on('drain', () => stream.resume());
  stream.on('end', () => res.write('', () => res.destroy()));
}

// answer: { status, type, body (string | Buffer) | file (path) + size, headers }
export async function sendAnswer(req, res, answer, fault) {
  if (fault?.delayMs > 0) await sleep(fault.delayMs);
  const final = applyFault(answer, fault, req.url);
  res.statusCode = final.status;
  for (const [name, value] of Object.entries(final.headers ?? {})) res.setHeader(name, value);
  const noBody = req.method === 'HEAD' || final.status === 204 || final.status === 304;
  if (noBody) {
    res.end();
    return;
  }
  res.setHeader('Content-Type', final.type ?? 'application/octet-stream');
  const source = final.file ?? Buffer.from(final.body ?? '');
  const size = final.file ? final.size : source.length;
  if (!fault?.noContentLength) res.setHeader('Content-Length', size);
  const cut = fault?.cutAfterBytes;
  if (Number.isInteger(cut) && cut >= 0 && cut < size) {
    writeLimited(res, source, cut);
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
