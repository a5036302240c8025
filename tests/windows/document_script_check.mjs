// Runs the Windows bridge script, as the Win32 shell adds it to every document, in stand-ins of
// the documents WebView2 would run it in: only the top frame of the page's origin gets
// window.__shell, and there calls go out as web messages and the host's messages settle them.
//
//   node tests/windows/document_script_check.mjs document.js
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const script = readFileSync(process.argv[2], 'utf8');

function documentOf({ origin, framed }) {
  const posted = [];
  const listeners = [];
  const window = {
    location: { origin },
    chrome: {
      webview: {
        postMessage(text) { posted.push(text); },
        addEventListener(type, listener) { if (type === 'message') listeners.push(listener); },
      },
    },
  };
  window.window = window;
  window.top = framed ? {} : window;
  const context = vm.createContext(window);
  vm.runInContext(script, context);
  const fromHost = (data) => { for (const listener of listeners) listener({ data }); };
  return { window, posted, fromHost };
}

const page = documentOf({ origin: 'http://pallund.localhost', framed: false });
assert.ok(page.window.__shell, 'the top frame of the origin has the shell');
assert.deepEqual({ ...page.window.__shell.platform }, {
  os: 'windows', separator: '\\', defaultInstallPath: 'C:\\Pallund',
});

const answer = page.window.__shell.invoke('has_flag', { name: 'accepted_tos' });
assert.equal(page.posted.length, 1);
const sent = JSON.parse(page.posted[0]);
assert.equal(sent.cmd, 'has_flag');
assert.deepEqual(sent.args, { name: 'accepted_tos' });
assert.match(sent.token, /^[0-9a-f]{32}$/);
page.fromHost({ reply: sent.id, ok: true, value: true });
assert.equal(await answer, true);

const refused = page.window.__shell.invoke('nope');
page.fromHost({ reply: JSON.parse(page.posted[1]).id, ok: false, value: 'command nope not found' });
await assert.rejects(refused, (text) => text === 'command nope not found');

const events = [];
const listening = page.window.__shell.listen('client:progress', (event) => events.push(event));
page.fromHost({ reply: JSON.parse(page.posted[2]).id, ok: true, value: 1 });
await listening;
page.fromHost({ event: 'client:progress', payload: { type: 'done' } });
page.fromHost('not an object');
assert.equal(JSON.stringify(events), JSON.stringify([{ event: 'client:progress', payload: { type: 'done' } }]));

for (const where of [
  { origin: 'http://pallund.localhost', framed: true },
  { origin: 'https://example.com', framed: false },
  { origin: 'https://example.com', framed: true },
  { origin: 'http://pallund.localhost:8080', framed: false },
]) {
  const other = documentOf(where);
  assert.equal(other.window.__shell, undefined, JSON.stringify(where));
}
console.log('document script: ok');
