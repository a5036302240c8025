// Tabler's script brings Bootstrap and publishes it page-wide as `bootstrap`.
import '@tabler/core/dist/js/tabler.js';

// A modal that neither Escape nor a click beside it closes. The page gets a small controller
// instead of Bootstrap's object: components may keep it in reactive data (or markRaw it) and
// dispose() still works, since Vue never touches the Modal itself.
export function staticModal(element) {
  const modal = globalThis.bootstrap.Modal.getOrCreateInstance(element, { backdrop: 'static', keyboard: false });
  return Object.freeze({
    show: () => modal.show(),
    hide: () => modal.hide(),
    dispose: () => modal.dispose(),
  });
}
