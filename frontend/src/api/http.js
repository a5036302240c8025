import axios from 'axios';
import { plainData } from './plainData.js';

// No answer of the service may keep a view waiting for longer than this; a request that has not
// completed by then fails with the code ETIMEDOUT.
export const REQUEST_TIMEOUT_MS = 20000;

// The body is taken as text and used parsed when it is valid JSON, whatever the content type says.
export function parseBody(data) {
  if (typeof data !== 'string') return data;
  let parsed;
  try {
    parsed = JSON.parse(data);
  } catch {
    return data;
  }
  return plainData(parsed);
}

// GET through axios's default instance. A failure rejects with axios's error, whose code is
// ERR_NETWORK, ERR_BAD_REQUEST (4xx), ERR_BAD_RESPONSE or ETIMEDOUT; where an answer came, the error also
// carries its status and parsed body.
export async function getBody(url) {
  try {
    const response = await axios.get(url, {
      responseType: 'text',
      timeout: REQUEST_TIMEOUT_MS,
      transitional: { clarifyTimeoutError: true },
      transformResponse: [parseBody],
      headers: { Accept: 'application/json, text/plain, */*' },
    });
    return response.data;
  } catch (error) {
    if (error && error.response) {
      error.status = error.response.status;
      error.body = error.response.data;
    }
    if (error && !error.code) error.code = 'ERR_NETWORK';
    throw error;
  }
}
