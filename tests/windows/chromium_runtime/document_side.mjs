// What the stand-in runtime puts into every document, and how it sorts the browser's requests: the
// document's window.chrome.webview, the resource contexts and the filters' wildcards.

// The runtime's own script, added before any of the host's: the object the reference describes
// (postMessage, and "message" events for the host's posts). `enabled` is the web-message setting
// at the time the document is created, as the runtime reads it.
export function bootstrapScript({binding, dispatcher, enabled}) {
  return `(() => {
  const send = globalThis[${JSON.stringify(binding)}];
  delete globalThis[${JSON.stringify(binding)}];
  const events = new EventTarget();
  const enabled = ${enabled ? 'true' : 'false'};
  const webview = {
    postMessage(data) {
      if (!enabled) throw new Error('Web messages are disabled for this document');
      const json = JSON.stringify(data);
      if (json === undefined) throw new TypeError('The message cannot be converted to JSON');
      send(JSON.stringify({json, text: typeof data === 'string' ? data : null}));
    },
    addEventListener: events.addEventListener.bind(events),
    removeEventListener: events.removeEventListener.bind(events),
  };
  Object.defineProperty(globalThis, 'chrome', {value: globalThis.chrome || {}, configurable: true, writable: true});
  Object.defineProperty(globalThis.chrome, 'webview', {value: webview, enumerable: true});
  Object.defineProperty(globalThis, ${JSON.stringify(dispatcher)}, {
    value: (data) => { if (enabled) events.dispatchEvent(new MessageEvent('message', {data})); },
  });
})();`;
}

// The reference's COREWEBVIEW2_WEB_RESOURCE_CONTEXT values by the browser's resource types.
const CONTEXTS = {
  Document: 1, Stylesheet: 2, Image: 3, Media: 4, Font: 5, Script: 6, XHR: 7, Fetch: 8,
  TextTrack: 9, EventSource: 10, WebSocket: 11, Manifest: 12, SignedExchange: 13, Ping: 14,
  CSPViolationReport: 15,
};
export const resourceContext = (type) => CONTEXTS[type] ?? 16;

// A filter's URI is matched as a whole, "*" standing for any run of characters.
export function filterMatcher({uri, context}) {
  const pattern = uri.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
  const expression = new RegExp(`^${pattern.join('.*')}$`, 's');
  return (url, requestContext) =>
    (context === 0 || context === requestContext) && expression.test(url);
}

// The host's "Name: value" lines, as the response's header list.
export function headerList(text) {
  return String(text ?? '')
      .split(/\r?\n/)
      .map((line) => line.match(/^([^:]+):\s?(.*)$/))
      .filter(Boolean)
      .map(([, name, value]) => ({name: name.trim(), value}));
}
