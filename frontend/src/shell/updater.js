import { invoke } from './bridge.js';
import { openChannel } from './channel.js';

// A pending launcher update as the self-updater describes it; rid names it inside the updater.
export class Update {
  constructor(meta) {
    this.rid = meta.rid;
    this.currentVersion = meta.currentVersion;
    this.version = meta.version;
    this.date = meta.date;
    this.body = meta.body;
    this.rawJson = meta.rawJson;
  }

  downloadAndInstall(onEvent) {
    return downloadAndInstall(this, onEvent);
  }
}

// Resolves with null when no newer launcher is offered, else with an Update.
export async function check() {
  const meta = await invoke('plugin:updater|check', {});
  return meta ? new Update(meta) : null;
}

// Each progress message { event, data } goes to onEvent in order. Once the installer has started
// the program ends, so the promise only settles when something failed (or never).
export async function downloadAndInstall(update, onEvent = () => {}) {
  const channel = await openChannel((message) => {
    if (message && typeof message === 'object') onEvent(message);
  });
  try {
    return await invoke('plugin:updater|download_and_install', { rid: update.rid, channel: channel.name });
  } finally {
    channel.close();
  }
}
