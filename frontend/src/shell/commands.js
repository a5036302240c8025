// The launcher host's own commands, one function each. The host decodes the argument keys by
// name and rejects a call whose keys it does not know, so they are written only here.
import { invoke } from './bridge.js';

export function hasFlag(name) {
  return invoke('has_flag', { name });
}

export function setFlag(name) {
  return invoke('set_flag', { name });
}

export function hasUnreadNews(latestNewsId) {
  return invoke('has_unread_news', { latestNewsId });
}

export function setLastSeenNewsId(newsId) {
  return invoke('set_last_seen_news_id', { newsId });
}

export function canWriteDir(path) {
  return invoke('can_write_dir', { path });
}

export function openInstallDir(folderName) {
  return invoke('open_install_dir', { folderName });
}

// Resolves with the settings record { install_path }.
export function loadInstallPath() {
  return invoke('load_install_path', {});
}

export function saveInstallPath(installPath) {
  return invoke('save_install_path', { installPath });
}

// Resolves with { installed }.
export function isClientInstalled(clientDir) {
  return invoke('is_client_installed', { clientDir });
}

// Resolves with { has_update, installed_version, latest_version }.
export function checkClientUpdate(manifestUrl, clientDir) {
  return invoke('check_client_update', { manifestUrl, clientDir });
}

// Progress goes out as events under eventName; resolves with the installed version.
export function downloadClient(manifestUrl, targetDir, eventName) {
  return invoke('download_client', { manifestUrl, targetDir, eventName });
}

// Progress goes out as events under eventName; resolves with { all_ok, results }.
export function verifyInstallChecksums(checksumJsonUrl, installPath, eventName) {
  return invoke('verify_install_checksums', { checksumJsonUrl, installPath, eventName });
}

export function uninstallClient(deleteUserData) {
  return invoke('uninstall_client', { deleteUserData });
}
