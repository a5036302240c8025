// The test harness's side door under "/__control": fault switches, the update offer, the client
// version, the request log and a look at everything the stand-in knows.
import { json } from './responder.mjs';
import { isValidVersion, MANIFEST_FORMS, SIGNATURE_KINDS } from './update_offer.mjs';

const FAULT_FIELDS = {
  status: (v) => Number.isInteger(v) && v >= 100 && v <= 599,
  noContentLength: (v) => typeof v === 'boolean',
  cutAfterBytes: (v) => Number.isInteger(v) && v >= 0,
  delayMs: (v) => Number.isInteger(v) && v >= 0 && v <= 120000,
  bytesPerSecond: (v) => Number.isInteger(v) && v > 0,
  redirectLoop: (v) => typeof v === 'boolean',
  redirectTo: (v) => typeof v === 'string' && /^https?:\/\//.test(v),
  stallAfterBytes: (v) => Number.isInteger(v) && v >= 0,
  trickleMs: (v) => Number.isInteger(v) && v > 0 && v <= 60000,
  repeatBody: (v) => Number.isInteger(v) && v > 0 && v <= 100000,
  endlessBody: (v) => typeof v === 'boolean',
  scheme: (v) => v === 'http' || v === 'https',
  wrongDigest: (v) => typeof v === 'boolean',
  body: () => true,
};

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Gives a Map of path -> fault, or an error text naming the first bad part.
function parseFaults(value) {
  if (!isObject(value)) return 'faults must be a JSON object keyed by path';
  const faults = new Map();
  for (const [path, fault] of Object.entries(value)) {
    if (!path.startsWith('/')) return `fault path must start with "/": ${path}`;
    if (!isObject(fault)) return `fault for ${path} must be an object`;
    for (const [field, v] of Object.entries(fault)) {
      if (!FAULT_FIELDS[field]) return `unknown fault field ${field} for ${path}`;
      if (!FAULT_FIELDS[field](v)) return `bad value for ${field} of ${path}`;
    }
    const copy = { ...fault };
    if (copy.body !== undefined && typeof copy.body !== 'string') copy.body = JSON.stringify(copy.body);
    faults.set(path, copy);
  }
  return faults;
}

function parseUpdate(value) {
  if (!isObject(value)) return 'update must be a JSON object';
  const { version = null, signature = 'good', form = 'platforms' } = value;
  if (version !== null && !isValidVersion(version)) return 'version must be a plain version text or null';
  if (!SIGNATURE_KINDS.includes(signature)) return `signature must be one of ${SIGNATURE_KINDS.join(', ')}`;
  if (!MANIFEST_FORMS.includes(form)) return `form must be one of ${MANIFEST_FORMS.join(', ')}`;
  return { version, signature, form };
}

const refuse = (message) => json({ error: message }, 400);

// Gives the answer for a control request; `body` is the parsed JSON body (or undefined).
export function controlAnswer(state, method, path, body) {
  const route = `${method} ${path}`;
  switch (route) {
    case 'GET /__control/state':
      return json(state.describe());
    case 'GET /__control/requests':
      return json(state.requests);
    case 'POST /__control/faults': {
      const faults = parseFaults(body);
      if (typeof faults === 'string') return refuse(faults);
      state.faults = faults;
      return json({ faults: Object.fromEntries(faults) });
    }
    case 'POST /__control/reset':
      state.reset();
      return json(state.describe());
    case 'POST /__control/update': {
      const update = parseUpdate(body);
      if (typeof update === 'string') return refuse(update);
      state.update = update;
      if (update.version) state.offer.signature(update.version, update.signature);
      return json(state.describe());
    }
    case 'POST /__control/client': {
      if (!isObject(body) || typeof body.version !== 'string') return refuse('version must be a text');
      state.clientVersion = body.version;
      return json(state.describe());
    }
    default:
      return json({ error: `no control route ${route}` }, 404);
  }
}
