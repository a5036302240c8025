// Route changes are held back while the page is not in its running state. The first navigation
// (the page's own path at start) always passes, so a reload on "/settings" ends on that view.
export function createNavigationGuard(store) {
  let firstNavigation = true;
  return function navigationGuard() {
    const state = store.state;
    if (state.apiConnectionFailed !== false || state.showUninstallDialog === true || state.progressInstall !== false) {
      return false;
    }
    if (firstNavigation) {
      firstNavigation = false;
      return true;
    }
    return state.checkForUpdates === false && state.processApiConnection === false;
  };
}
