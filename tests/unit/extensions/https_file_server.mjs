// A small HTTPS file server for the updater tests. Serves ROOT on 127.0.0.1 with the given
// certificate; "<file>.status" sets the status of "<file>", "<file>.chunked" drops the length.
// Prints {"port":N} when ready, logs "<path> <accept>" lines to LOG, ends when stdin closes.
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';

const [root, cert, key, log] = process.argv.slice(2);

const server = https.createServer(
  { cert: fs.readFileSync(cert), key: fs.readFileSync(key) },
  (req, res) => {
    const pathname = new URL(req.url, 'https://127.0.0.1').pathname;
    fs.appendFileSync(log, `${pathname} ${req.headers.accept ?? ''}\n`);
    const file = path.join(root, path.normalize(pathname));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    const exists = (name) => fs.existsSync(name) && fs.statSync(name).isFile();
    let status = exists(file) ? 200 : 404;
    if (exists(`${file}.status`)) status = Number(fs.readFileSync(`${file}.status`, 'utf8'));
    const body = exists(file) && status !== 204 ? fs.readFileSync(file) : Buffer.alloc(0);
    if (exists(`${file}.chunked`)) {
      res.writeHead(status, { 'Content-Type': 'application/octet-stream' });
      res.write(body);
      res.end();
    } else {
      res.writeHead(status, status === 204 ? {} : { 'Content-Length': body.length });
      res.end(body);
    }
  },
);

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${JSON.stringify({ port: server.address().port })}\n`);
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
