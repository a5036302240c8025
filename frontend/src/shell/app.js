import { invoke } from './bridge.js';

export function appVersion() {
  return invoke('plugin:app|version', {});
}
