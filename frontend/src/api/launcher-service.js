import { apiBaseUrl } from '../config.js';
import { getBody } from './http.js';

// The community's launcher web service. Each call resolves with the answer's body.
export function createLauncherService(baseUrl) {
  const get = (path) => getBody(baseUrl + path);
  return {
    status: () => get('/status'),
    lastNews: () => get('/lastnews'),
    newsPage: (page) => get('/news/' + page),
    playerCount: () => get('/playercount'),
    playerPeak: () => get('/playerpeak'),
    playerAverage: () => get('/playeraverage'),
    event: () => get('/event'),
    // range: 'day', 'week', 'month', or '' for the plain "/chart" fallback.
    chart: (range) => get(range ? '/chart/' + range : '/chart'),
  };
}

export const launcherService = createLauncherService(apiBaseUrl);
