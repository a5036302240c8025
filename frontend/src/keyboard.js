// Reloading would restart the page in the middle of an installation, so the reload keys and F7
// (caret browsing) do nothing. Only the lower-case "r" is tested: Ctrl+Shift+R stays free.
export function isBlockedKey(event) {
  return event.key === 'F7' || event.key === 'F5' || (event.ctrlKey && event.key === 'r');
}

export function blockReloadKeys(target) {
  target.addEventListener(
    'keydown',
    (event) => {
      if (isBlockedKey(event)) {
        event.preventDefault();
        event.stopPropagation();
      }
    },
    true,
  );
}
