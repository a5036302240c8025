import http from 'node:http';

// A real HTTP server on 127.0.0.1 whose answers a test sets per path:
// { status, body, contentType } or a function (req, res) => void.
export async function startRouteServer(routes = {}) {
  const table = { ...routes };
  const answered = new Map();
  const server = http.createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    res.on('finish', () => answered.set(path, (answered.get(path) ?? 0) + 1));
    const route = table[path];
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (typeof route === 'function') return route(req, res);
    if (!route) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('not found');
    }
    res.writeHead(route.status ?? 200, { 'Content-Type': route.contentType ?? 'text/plain; charset=utf-8' });
    res.end(route.body ?? '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    base: `http://127.0.0.1:${port}`,
    set(path, route) {
      table[path] = route;
    },
    // How many answers to `path` have been sent so far.
    answered: (path) => answered.get(path) ?? 0,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// An address on which nothing listens: a port that was free a moment ago.
export async function deadAddress() {
  const server = http.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return `http://127.0.0.1:${port}`;
}
