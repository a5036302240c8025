// Tabler's script brings Bootstrap and publishes it page-wide as `bootstrap`.
import '@tabler/core/dist/js/tabler.js';

// A modal that neither Escape nor a click beside it closes.
export function staticModal(element) {
  return globalThis.bootstrap.Modal.getOrCreateInstance(element, { backdrop: 'static', keyboard: false });
}
