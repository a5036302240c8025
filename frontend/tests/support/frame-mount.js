import { createMemoryHistory, createRouter } from 'vue-router';
import { createNavigationGuard } from '../../src/router/guard.js';

const Stub = (name) => ({ name, template: `<div class="stub-view">${name}</div>` });

// The app's four paths with stand-in views, guarded like the real router, for mounting frame
// components without the real views.
export async function stubRouter(store, path = '/') {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/', name: 'Home', component: Stub('Home') },
      { path: '/news', name: 'News', component: Stub('News') },
      { path: '/chart', name: 'Chart', component: Stub('Chart') },
      { path: '/settings', name: 'Settings', component: Stub('Settings') },
    ],
  });
  router.beforeEach(createNavigationGuard(store));
  await router.push(path);
  return router;
}
