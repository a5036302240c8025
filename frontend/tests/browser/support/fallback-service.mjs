import http from 'node:http';

// Used only while tools/standin/server.mjs is missing: the few web-service paths the frame asks
// for, with the stand-in's fault switches (status, body, delayMs) under /__control.
const ANSWERS = {
  '/api/status': 'ok',
  '/api/lastnews': '3',
  '/api/playercount': '42',
  '/api/event': '',
};

export async function startFallbackService() {
  let faults = {};
  const server = http.createServer((req, res) => {
    const urlPath = new URL(req.url, 'http://x').pathname;
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (req.method === 'POST' && urlPath.startsWith('/__control/')) {
      let text = '';
      req.on('data', (chunk) => (text += chunk));
      req.on('end', () => {
        faults = urlPath === '/__control/faults' ? JSON.parse(text || '{}') : {};
        res.end('{}');
      });
      return;
    }
    const fault = faults[urlPath] || {};
    const answer = () => {
      if (!(urlPath in ANSWERS) && !fault.status) {
        res.writeHead(404);
        return res.end('not found');
      }
      res.writeHead(fault.status ?? 200, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(fault.body ?? ANSWERS[urlPath] ?? '');
    };
    if (fault.delayMs) setTimeout(answer, fault.delayMs);
    else answer();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    http: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
