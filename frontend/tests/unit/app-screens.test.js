import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { flushPromises, mount } from '@vue/test-utils';
import App from '../../src/App.vue';
import { createLauncherService } from '../../src/api/launcher-service.js';
import { chooseScreen, createAppStore } from '../../src/store/index.js';
import { installShellDouble } from '../support/shell-double.js';
import { stubRouter } from '../support/frame-mount.js';
import { startRouteServer } from '../support/route-server.js';

let server;
let wrapper;
beforeAll(async () => {
  server = await startRouteServer({ '/api/lastnews': { body: '1' } });
});
afterAll(() => server.close());
afterEach(() => {
  wrapper?.unmount();
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

// Waits until `ready()` holds (the page's answers travel through a real socket, which a busy
// machine can hold up for long), then lets the promise chains that follow run out.
async function settle(ready = () => true) {
  await vi.waitFor(() => {
    if (!ready()) throw new Error('not yet');
  }, { timeout: 30000, interval: 20 });
  for (let i = 0; i < 5; i++) {
    await flushPromises();
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function mountApp({ status, answers = {}, path = '/' }) {
  server.set('/api/status', status);
  installShellDouble({ answers });
  const service = createLauncherService(server.base + '/api');
  const store = createAppStore({ service });
  const router = await stubRouter(store, path);
  wrapper = mount(App, { attachTo: document.body, global: { plugins: [router, store], provide: { launcherService: service } } });
  return { store, router };
}

const area = () => wrapper.get('.page-wrapper');

describe('screen choice', () => {
  it.each([
    [{ processApiConnection: true, apiConnectionFailed: 'ERR_NETWORK', checkForUpdates: true }, 'loading'],
    [{ processApiConnection: false, apiConnectionFailed: 'N/A', checkForUpdates: true }, 'error'],
    [{ processApiConnection: false, apiConnectionFailed: 0, checkForUpdates: false }, 'error'],
    [{ processApiConnection: false, apiConnectionFailed: false, checkForUpdates: true }, 'update'],
    [{ processApiConnection: false, apiConnectionFailed: false, checkForUpdates: false }, 'view'],
  ])('%o shows %s', (state, screen) => {
    expect(chooseScreen(state)).toBe(screen);
  });
});

describe('page frame', () => {
  it('goes from loading to the error screen, and after a retry through the update check to the view', async () => {
    const { store } = await mountApp({ status: { status: 404, body: 'nope' }, path: '/settings' });
    expect(document.body.getAttribute('data-bs-theme')).toBe('dark');
    expect(area().find('.progress-bar-indeterminate').exists()).toBe(true);
    await settle(() => area().text().includes('Nem sikerült csatlakozni a Pallund szervereihez.'));
    expect(area().text()).toContain('Nem sikerült csatlakozni a Pallund szervereihez.');
    expect(area().get('p.text-secondary').text()).toBe('Próbáld újra később.Hibakód: ERR_BAD_REQUEST');

    server.set('/api/status', { body: 'ok' });
    await area().get('button.btn-outline-primary').trigger('click');
    await settle(() => area().find('.stub-view').exists());
    expect(store.state.checkForUpdates).toBe(false);
    expect(area().get('.stub-view').text()).toBe('Settings');
  });

  it('cancels every context menu', async () => {
    await mountApp({ status: { body: 'ok' } });
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });

  it('hosts the uninstall dialog while the store asks for it, beside the terms dialog', async () => {
    const { store } = await mountApp({ status: { body: 'ok' } });
    await settle(() => area().find('.stub-view').exists());
    expect(area().find('#uninstallModal').exists()).toBe(false);
    await store.dispatch('showUninstallDialog');
    expect(area().get('#uninstallModal').classes()).toContain('show');
    expect(document.querySelectorAll('.modal-backdrop')).toHaveLength(1);
    expect(area().find('#tosModal').exists()).toBe(true);
    // Closed by the store while it is open: its backdrop and the body's lock go with it.
    await store.dispatch('dismissUninstallDialog');
    expect(area().find('#uninstallModal').exists()).toBe(false);
    expect(document.querySelectorAll('.modal-backdrop')).toHaveLength(0);
    expect(document.body.classList.contains('modal-open')).toBe(false);
    expect(document.body.style.overflow).toBe('');
  });
});

const OFFER = { rid: 4, currentVersion: '1.2.0', version: '1.3.0', date: null, body: '', rawJson: {} };

describe('launcher self-update screen', () => {
  it('passes straight to the view when no update is offered', async () => {
    await mountApp({ status: { body: 'ok' } });
    await settle(() => area().find('.stub-view').exists());
    expect(area().find('.stub-view').exists()).toBe(true);
    expect(area().text()).not.toContain('Új verzió érhető el.');
  });

  it('downloads once, shows the bar, and offers the button again after a failure', async () => {
    const logs = vi.spyOn(console, 'log').mockImplementation(() => {});
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { router } = await mountApp({
      status: { body: 'ok' },
      answers: {
        'plugin:updater|check': { reply: OFFER },
        'plugin:updater|download_and_install': {
          eventArg: 'channel',
          events: [{ event: 'Started', data: { contentLength: 1000 } }, { event: 'Progress', data: { chunkLength: 999 } }],
          never: true,
        },
      },
    });
    await settle(() => area().text().includes('Új verzió érhető el.'));
    expect(area().text()).toContain('Új verzió érhető el.');
    await router.push('/news');
    expect(router.currentRoute.value.path).toBe('/');

    await area().get('button.btn-outline-success').trigger('click');
    await settle(() => area().find('.progress-bar[aria-valuenow="99"]').exists());
    const bar = area().get('.progress-bar');
    expect(bar.attributes()).toMatchObject({ 'aria-valuenow': '99', 'aria-valuemin': '0', 'aria-valuemax': '100' });
    expect(bar.attributes('style')).toContain('width: 99%');
    expect(logs.mock.calls.map((c) => c[0])).toEqual([
      'found update v1.3.0',
      'started downloading 1000 bytes',
      'downloaded 999 from 1000',
    ]);
    const screen = wrapper.findComponent({ name: 'LauncherUpdateScreen' });
    await screen.vm.downloadLauncherUpdate();
    const starts = () => window.__shellDouble.calls.filter((c) => c.name === 'plugin:updater|download_and_install');
    expect(starts()).toHaveLength(1);
    expect(starts()[0].args.rid).toBe(4);

    // A failed attempt brings the button back; the next one counts from 0.
    window.__shellDouble.answer('plugin:updater|download_and_install', { reject: 'signature mismatch' });
    screen.vm.downloadProgress = false;
    await settle();
    await area().get('button.btn-outline-success').trigger('click');
    await settle(() => errors.mock.calls.length > 0);
    expect(errors).toHaveBeenCalledWith('update failed:', 'signature mismatch');
    expect(area().find('button.btn-outline-success').exists()).toBe(true);
    expect(window.__shellDouble.listeners(starts()[1].args.channel)).toBe(0);
  });

  it('offers a retry when the update check fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await mountApp({ status: { body: 'ok' }, answers: { 'plugin:updater|check': { reject: 'error sending request' } } });
    await settle(() => area().text().includes('Nem sikerült ellenőrizni a launcher frissítéseit.'));
    expect(area().text()).toContain('Nem sikerült ellenőrizni a launcher frissítéseit.');
    window.__shellDouble.answer('plugin:updater|check', { reply: null });
    await area().get('button.btn-outline-primary').trigger('click');
    await settle(() => area().find('.stub-view').exists());
    expect(area().find('.stub-view').exists()).toBe(true);
  });
});
