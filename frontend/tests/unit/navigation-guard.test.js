import { describe, expect, it } from 'vitest';
import { createMemoryHistory } from 'vue-router';
import { createNavigationGuard } from '../../src/router/guard.js';
import { createAppRouter } from '../../src/router/index.js';
import { createAppStore } from '../../src/store/index.js';

const RUNNING = {
  processApiConnection: false,
  apiConnectionFailed: false,
  checkForUpdates: false,
  showUninstallDialog: false,
  progressInstall: false,
};

describe('navigation guard', () => {
  // [state changes, first navigation passes, a later one passes]
  it.each([
    ['running', {}, true, true],
    ['status check running', { processApiConnection: true }, true, false],
    ['self-update screen', { checkForUpdates: true }, true, false],
    ['connection error', { apiConnectionFailed: 'ERR_NETWORK' }, false, false],
    ['connection error with code 0', { apiConnectionFailed: 0 }, false, false],
    ['uninstall dialog open', { showUninstallDialog: true }, false, false],
    ['download running', { progressInstall: { text: 'Letöltés...', percent: 3 } }, false, false],
    ['any non-false progress value', { progressInstall: 0 }, false, false],
  ])('%s', (_name, changes, first, later) => {
    const store = { state: { ...RUNNING, ...changes } };
    const guard = createNavigationGuard(store);
    expect(guard()).toBe(first);
    expect(guard()).toBe(later);
  });

  it('a held-back first navigation keeps the mark for the next one', () => {
    const store = { state: { ...RUNNING, showUninstallDialog: true } };
    const guard = createNavigationGuard(store);
    expect(guard()).toBe(false);
    store.state = { ...RUNNING, checkForUpdates: true };
    expect(guard()).toBe(true);
    expect(guard()).toBe(false);
  });

  it('lets the initial route through in the router and then holds changes back until running', async () => {
    const store = createAppStore({ service: { status: () => new Promise(() => {}) } });
    store.dispatch('intializeApp');
    const router = createAppRouter(store, createMemoryHistory());
    await router.push('/settings');
    expect(router.currentRoute.value.name).toBe('Settings');
    await router.push('/news');
    expect(router.currentRoute.value.name).toBe('Settings');
  });
});
