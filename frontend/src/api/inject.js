import { launcherService } from './launcher-service.js';

// Components take the web-service client from here, so tests can hand in one for their own server.
export const launcherServiceInjection = {
  launcherService: { from: 'launcherService', default: () => launcherService },
};
