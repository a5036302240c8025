import { invoke } from './bridge.js';

// Native message box; resolves once the user has closed it.
export function message(text, { title = 'Pallund', kind = 'info' } = {}) {
  return invoke('plugin:dialog|message', { message: String(text), title, kind });
}

// Native folder choice; resolves with the chosen path, or null when cancelled.
export function openFolder(title) {
  return invoke('plugin:dialog|open', { title, directory: true, multiple: false });
}
