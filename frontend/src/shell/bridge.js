// The one place that touches the object the host injects into the page.

function shellObject() {
  const shell = typeof window !== 'undefined' ? window.__shell : undefined;
  if (!shell || typeof shell.invoke !== 'function') {
    throw new Error('A launcher hídja nem érhető el.');
  }
  return shell;
}

// Resolves with the reply's JSON value; rejects with the host's text.
export function invoke(name, args = {}) {
  try {
    return Promise.resolve(shellObject().invoke(name, args));
  } catch (error) {
    return Promise.reject(error.message);
  }
}

// Resolves with the function that ends the subscription; handler gets { event, payload }.
export function listen(event, handler) {
  try {
    return Promise.resolve(shellObject().listen(event, handler));
  } catch (error) {
    return Promise.reject(error.message);
  }
}

const FALLBACK_PLATFORM = Object.freeze({ os: 'windows', separator: '\\', defaultInstallPath: 'C:\\Pallund' });

// { os, separator, defaultInstallPath } of the system the launcher runs on.
export function platform() {
  const facts = typeof window !== 'undefined' ? window.__shell?.platform : undefined;
  return { ...FALLBACK_PLATFORM, ...(facts || {}) };
}
