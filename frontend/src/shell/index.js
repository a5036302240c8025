import { message } from './dialog.js';
import * as updater from './updater.js';

export { invoke, listen, platform } from './bridge.js';
export { appVersion } from './app.js';
export { message, openFolder } from './dialog.js';
export { openUrl, openExternal } from './opener.js';
export { openChannel } from './channel.js';
export { updater };

// Failures of actions the user started are shown in the native message box like this.
export function showError(text) {
  return message(text, { title: 'Pallund', kind: 'error' });
}
