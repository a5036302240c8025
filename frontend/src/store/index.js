import { createStore } from 'vuex';
import { launcherService } from '../api/launcher-service.js';
import { failureCode, statusOutcome } from './status-check.js';

function initialState() {
  return {
    processApiConnection: false,
    apiConnectionFailed: false,
    checkForUpdates: false,
    showUninstallDialog: false,
    progressInstall: false,
    newsBadge: false,
  };
}

// One store for the whole page; it lives in memory only, so a reload starts from the initial values.
export function createAppStore({ service = launcherService } = {}) {
  return createStore({
    state: initialState,
    mutations: {
      intializeApp(state) {
        state.apiConnectionFailed = false;
        state.processApiConnection = true;
      },
      // Written only by the status check when its request has ended.
      statusCheckEnded(state, outcome) {
        state.processApiConnection = false;
        if (outcome.ok) {
          state.apiConnectionFailed = false;
          state.checkForUpdates = true;
        } else {
          state.apiConnectionFailed = outcome.code;
        }
      },
      noUpdate(state) {
        state.checkForUpdates = false;
      },
      showUninstallDialog(state) {
        state.showUninstallDialog = true;
      },
      dismissUninstallDialog(state) {
        state.showUninstallDialog = false;
      },
      setProgressInstall(state, value) {
        state.progressInstall = value;
      },
      addNewsBadge(state) {
        state.newsBadge = true;
      },
      removeNewsBadge(state) {
        state.newsBadge = false;
      },
    },
    actions: {
      // Resolves when the status check has ended (the screens follow the store, not this promise).
      intializeApp({ commit }) {
        commit('intializeApp');
        return service.status().then(
          (body) => commit('statusCheckEnded', statusOutcome(body)),
          (error) => commit('statusCheckEnded', { ok: false, code: failureCode(error) }),
        );
      },
      noUpdate: ({ commit }) => commit('noUpdate'),
      showUninstallDialog: ({ commit }) => commit('showUninstallDialog'),
      dismissUninstallDialog: ({ commit }) => commit('dismissUninstallDialog'),
      setProgressInstall: ({ commit }, value) => commit('setProgressInstall', value),
      addNewsBadge: ({ commit }) => commit('addNewsBadge'),
      removeNewsBadge: ({ commit }) => commit('removeNewsBadge'),
    },
  });
}

// The screen that fills the page area for the store's current state.
export function chooseScreen(state) {
  if (state.processApiConnection) return 'loading';
  if (state.apiConnectionFailed !== false) return 'error';
  if (state.checkForUpdates) return 'update';
  return 'view';
}

const store = createAppStore();
export default store;
