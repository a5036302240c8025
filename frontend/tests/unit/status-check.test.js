import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createAppStore, chooseScreen } from '../../src/store/index.js';
import { createLauncherService } from '../../src/api/launcher-service.js';
import { deadAddress, startRouteServer } from '../support/route-server.js';

let server;
beforeAll(async () => {
  server = await startRouteServer();
});
afterAll(() => server.close());

async function checkWith(route) {
  server.set('/api/status', route);
  const store = createAppStore({ service: createLauncherService(server.base + '/api') });
  const running = store.dispatch('intializeApp');
  expect(store.state.processApiConnection).toBe(true);
  expect(chooseScreen(store.state)).toBe('loading');
  await running;
  return store.state;
}

describe('status check against a real server', () => {
  it.each([
    ['plain text ok', { body: 'ok' }],
    ['JSON string "ok"', { body: '"ok"', contentType: 'application/json' }],
    ['text ok with a JSON content type', { body: 'ok', contentType: 'application/json' }],
  ])('%s passes to the self-update screen', async (_name, route) => {
    const state = await checkWith(route);
    expect(state).toMatchObject({ processApiConnection: false, apiConnectionFailed: false, checkForUpdates: true });
    expect(chooseScreen(state)).toBe('update');
  });

  it.each([
    ['"ok" with a line feed is no JSON and no ok', { body: 'ok\n' }, 'N/A'],
    ['an object with status "ok" is a failure', { body: '{"status":"ok"}' }, 'ok'],
    ['a numeric status code', { body: '{"status":1042}' }, 1042],
    ['an empty status text', { body: '{"status":""}' }, 'N/A'],
    ['null body', { body: 'null' }, 'N/A'],
    ['a list', { body: '["ok"]' }, 'N/A'],
    ['404', { status: 404, body: 'missing' }, 'ERR_BAD_REQUEST'],
    ['503', { status: 503, body: 'down' }, 'ERR_BAD_RESPONSE'],
    ['302 without a location', { status: 302, body: '' }, 'ERR_BAD_RESPONSE'],
  ])('%s shows the error screen', async (_name, route, code) => {
    const state = await checkWith(route);
    expect(state).toMatchObject({ processApiConnection: false, apiConnectionFailed: code, checkForUpdates: false });
    expect(chooseScreen(state)).toBe('error');
  });

  it('no server gives ERR_NETWORK, and a retry clears the code while it runs', async () => {
    const store = createAppStore({ service: createLauncherService((await deadAddress()) + '/api') });
    await store.dispatch('intializeApp');
    expect(store.state.apiConnectionFailed).toBe('ERR_NETWORK');
    const retry = store.dispatch('intializeApp');
    expect(store.state).toMatchObject({ apiConnectionFailed: false, processApiConnection: true });
    await retry;
    expect(store.state.apiConnectionFailed).toBe('ERR_NETWORK');
  });

  it('an answer without cross-origin permission counts as no network', async () => {
    server.set('/api/status', (req, res) => {
      res.removeHeader('Access-Control-Allow-Origin');
      res.end('ok');
    });
    const store = createAppStore({ service: createLauncherService(server.base + '/api') });
    await store.dispatch('intializeApp');
    expect(store.state.apiConnectionFailed).toBe('ERR_NETWORK');
  });
});
