import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { flushPromises, mount } from '@vue/test-utils';
import AppSidebar from '../../src/components/AppSidebar.vue';
import { createLauncherService } from '../../src/api/launcher-service.js';
import { createAppStore } from '../../src/store/index.js';
import { installShellDouble } from '../support/shell-double.js';
import { stubRouter } from '../support/frame-mount.js';
import { startRouteServer } from '../support/route-server.js';

let server;
let wrapper;
let expectedAnswers = 0;
beforeAll(async () => {
  server = await startRouteServer();
});
afterAll(() => server.close());
afterEach(() => wrapper?.unmount());

async function mountSidebar({ lastnews = { body: '12' }, unread = { reply: true }, path = '/' } = {}) {
  server.set('/api/status', { body: 'ok' });
  server.set('/api/lastnews', lastnews);
  expectedAnswers = server.answered('/api/lastnews');
  installShellDouble({ answers: { has_unread_news: unread } });
  const service = createLauncherService(server.base + '/api');
  const store = createAppStore({ service });
  const router = await stubRouter(store, path);
  wrapper = mount(AppSidebar, { global: { plugins: [router, store], provide: { launcherService: service } } });
  return { store, router };
}

const unreadCalls = () => window.__shellDouble.calls.filter((c) => c.name === 'has_unread_news').map((c) => c.args);
const dot = () => wrapper.find('.news-icon .news-badge');

// Two hops: the web service's answers to both "/lastnews" requests (at the start and at the end of
// the status check), then the host's replies. The first goes through a real socket, which a busy
// machine can hold up for long: wait for the answers, then let the chains that follow run out.
async function settle() {
  expectedAnswers += 2;
  await vi.waitFor(() => {
    if (server.answered('/api/lastnews') < expectedAnswers) throw new Error('not yet');
  }, { timeout: 30000, interval: 20 });
  for (let i = 0; i < 10; i++) {
    await flushPromises();
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

describe('sidebar unread-news dot', () => {
  it('asks at the start and at the end of a status check and shows the dot', async () => {
    const { store } = await mountSidebar();
    expect(unreadCalls()).toEqual([]);
    await store.dispatch('intializeApp');
    await settle();
    expect(unreadCalls()).toEqual([{ latestNewsId: 12 }, { latestNewsId: 12 }]);
    expect(wrapper.vm.lastNewsId).toBe(12);
    expect(store.state.newsBadge).toBe(true);
    expect(dot().exists()).toBe(true);
  });

  it('a later "read" answer does not clear the dot; only removeNewsBadge does', async () => {
    const { store } = await mountSidebar();
    await store.dispatch('intializeApp');
    await settle();
    window.__shellDouble.answer('has_unread_news', { reply: false });
    await store.dispatch('intializeApp');
    await settle();
    expect(dot().exists()).toBe(true);
    await store.dispatch('removeNewsBadge');
    await flushPromises();
    expect(dot().exists()).toBe(false);
  });

  it.each([
    ['"/lastnews" fails', { lastnews: { status: 500, body: 'x' } }, 0],
    ['the host rejects the id', { lastnews: { body: '"abc"' }, unread: { reject: 'invalid args' } }, 2],
    ['no unread news', { unread: { reply: false } }, 2],
  ])('leaves the dot off when %s', async (_name, options, asked) => {
    const { store } = await mountSidebar(options);
    await store.dispatch('intializeApp');
    await settle();
    expect(unreadCalls()).toHaveLength(asked);
    expect(store.state.newsBadge).toBe(false);
    expect(dot().exists()).toBe(false);
  });
});

describe('sidebar entries', () => {
  it('marks exactly the current route and never the legal-documents entry', async () => {
    await mountSidebar({ path: '/chart' });
    const items = wrapper.findAll('li.nav-item');
    expect(items.map((item) => item.text().trim())).toEqual([
      'Csatlakozás',
      'Hírek',
      'Statisztika',
      'Jogi dokumentumok',
      'Beállítások',
    ]);
    expect(items.map((item) => item.classes('active'))).toEqual([false, false, true, false, false]);
    expect(items[2].classes()).toContain('mb-auto');
    expect(items[4].classes()).toContain('mb-2');
  });

  it('opens the legal documents in the system browser', async () => {
    await mountSidebar();
    await wrapper.get('button.nav-link').trigger('click');
    await flushPromises();
    const opened = window.__shellDouble.calls.filter((c) => c.name === 'plugin:opener|open_url');
    expect(opened.map((c) => c.args)).toEqual([{ url: 'https://docs.pallund.hu/' }]);
  });
});
