import { invoke } from './bridge.js';

// Opens an address in the system browser.
export function openUrl(url) {
  return invoke('plugin:opener|open_url', { url });
}

// Links are fire-and-forget: nobody waits for the browser and a failure changes nothing.
export function openExternal(url) {
  openUrl(url).catch(() => {});
}
