import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createLauncherService } from '../../src/api/launcher-service.js';
import { startRouteServer } from '../support/route-server.js';

let server;
let service;
const seen = [];
beforeAll(async () => {
  server = await startRouteServer();
  service = createLauncherService(server.base + '/api');
});
afterAll(() => server.close());

describe('web-service client against a real server', () => {
  it.each([
    ['a number as plain text', '42', 'text/plain', 42],
    ['text that is no JSON', 'sok', 'application/json', 'sok'],
    ['an object', '{"imgUrl":"","title":"x","dateText":""}', 'text/plain', { imgUrl: '', title: 'x', dateText: '' }],
    ['an empty body', '', 'text/plain', ''],
  ])('reads %s', async (_name, body, contentType, expected) => {
    server.set('/api/playercount', { body, contentType });
    expect(await service.playerCount()).toEqual(expected);
  });

  it('sends a plain GET with the Accept header to each path', async () => {
    for (const path of ['/status', '/news/2', '/chart/week', '/chart']) {
      server.set('/api' + path, (req, res) => {
        seen.push({ method: req.method, url: req.url, accept: req.headers.accept, cookie: req.headers.cookie });
        res.end('null');
      });
    }
    await service.status();
    await service.newsPage(2);
    await service.chart('week');
    await service.chart('');
    expect(seen).toEqual(
      ['/api/status', '/api/news/2', '/api/chart/week', '/api/chart'].map((url) => ({
        method: 'GET',
        url,
        accept: 'application/json, text/plain, */*',
        cookie: undefined,
      })),
    );
  });

  it('a failure carries the code, the status and the parsed body', async () => {
    server.set('/api/chart/day', { status: 404, body: '{"error":"none"}' });
    const error = await service.chart('day').catch((e) => e);
    expect(error).toMatchObject({ code: 'ERR_BAD_REQUEST', status: 404, body: { error: 'none' } });
  });
});
