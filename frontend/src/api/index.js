export { createLauncherService, launcherService } from './launcher-service.js';
export { getBody, parseBody } from './http.js';
