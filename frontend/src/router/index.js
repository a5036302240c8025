import { createRouter, createWebHistory } from 'vue-router';
import HomeView from '../views/HomeView.vue';
import NewsView from '../views/NewsView.vue';
import ChartView from '../views/ChartView.vue';
import SettingsView from '../views/SettingsView.vue';
import { createNavigationGuard } from './guard.js';

export const routes = [
  { path: '/', name: 'Home', component: HomeView },
  { path: '/news', name: 'News', component: NewsView },
  { path: '/chart', name: 'Chart', component: ChartView },
  { path: '/settings', name: 'Settings', component: SettingsView },
];

// history: createWebHistory('/') in the page, a memory history in tests.
export function createAppRouter(store, history = createWebHistory('/')) {
  const router = createRouter({ history, routes });
  router.beforeEach(createNavigationGuard(store));
  return router;
}
