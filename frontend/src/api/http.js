import axios from 'axios';

// The body is taken as text and used parsed when it is valid JSON, whatever the content type says.
export function parseBody(data) {
  if (typeof data !== 'string') return data;
  try {
    return JSON.parse(data);
  } catch {
    return data;
  }
}

// GET through axios's default instance. A failure rejects with axios's error, whose code is
// ERR_NETWORK, ERR_BAD_REQUEST (4xx) or ERR_BAD_RESPONSE; where an answer came, the error also
// carries its status and parsed body.
export async function getBody(url) {
  try {
    const response = await axios.get(url, {
      responseType: 'text',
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
