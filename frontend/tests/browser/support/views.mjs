import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { screenshot } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const docsShots = path.resolve(here, '../../../../docs/screenshots');

// Shell answers for a client that is installed, and for one with an update due.
export const INSTALLED = {
  is_client_installed: { reply: { installed: true } },
  check_client_update: { reply: { has_update: false, installed_version: '1.0.0', latest_version: '1.0.0' } },
};
export const UPDATE_DUE = {
  is_client_installed: { reply: { installed: true } },
  check_client_update: { reply: { has_update: true, installed_version: '1.0.0', latest_version: '1.1.0' } },
};

// The pictures of views and frame screens that the documentation shows; the tracked copies are
// only rewritten when PALLUND_DOC_SCREENSHOTS is set, so a test run leaves the tree clean.
export async function docScreenshot(page, name) {
  await screenshot(page, name);
  if (!process.env.PALLUND_DOC_SCREENSHOTS) return;
  mkdirSync(docsShots, { recursive: true });
  await page.screenshot({ path: path.join(docsShots, name + '.png') });
}

// Resolves with the calls of that name once there are at least `count` of them.
export async function waitForCalls(page, name, count = 1) {
  await page.waitForFunction(
    ([n, k]) => window.__shellDouble.calls.filter((c) => c.name === n).length >= k,
    [name, count],
  );
  return page.evaluate((n) => window.__shellDouble.calls.filter((c) => c.name === n), name);
}

export const bottom = (page) => page.locator('.v-col-2.banner-top');
export const bottomState = (page, state) => page.locator(`.v-col-2.banner-top[data-state="${state}"]`).waitFor();

export function emit(page, event, payload) {
  return page.evaluate(([e, p]) => window.__shellDouble.emit(e, p), [event, payload]);
}

export function answer(page, name, value) {
  return page.evaluate(([n, a]) => window.__shellDouble.answer(n, a), [name, value]);
}

export function progressInstall(page) {
  return page.evaluate(() => document.querySelector('#app').__vue_app__.config.globalProperties.$store.state.progressInstall);
}
