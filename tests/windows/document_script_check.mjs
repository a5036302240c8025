// Runs the Windows bridge script, as the Win32 shell adds it to every document, in stand-ins of
// the documents WebView2 would run it in: only the top frame of the page's origin gets
// window.__shell; there each call goes out as one numbered web message, the host's answer of that
// number settles exactly that call, and the host's events reach the page's listeners.
//
//   node tests/windows/document_script_check.mjs document.js
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const script = readFileSync(process.argv[2], 'utf8');

function documentOf({ origin, framed }) {
  const posted = [];
  const listeners = [];
  const document = new EventTarget();
  document.URL = `${origin}/settings`;
  const window = {
    location: { origin },
    document,
    EventTarget,
    CustomEvent,
    console,
    crypto: globalThis.crypto,
    chrome: {
      webview: {
        postMessage(text) { posted.push(JSON.parse(text)); },
        addEventListener(type, listener) { if (type === 'message') listeners.push(listener); },
      },
    },
  };
  window.window = window;
  window.top = framed ? {} : window;
  const context = vm.createContext(window);
  vm.runInContext(script, context);
  const fromHost = (data) => { for (const listener of listeners) listener({ data }); };
  // The host's answer to post n, with the key that post carried.
  const answer = (n, ok, value, doc = posted.find((sent) => sent.post === n)?.doc) =>
    fromHost({ answer: n, doc, text: JSON.stringify({ ok, value }) });
  const run = (code) => vm.runInContext(code, context);
  return { window, posted, listeners, fromHost, answer, run };
}

const page = documentOf({ origin: 'http://pallund.localhost', framed: false });
assert.ok(page.window.__shell, 'the top frame of the origin has the shell');
assert.deepEqual({ ...page.window.__shell.platform }, {
  os: 'windows', separator: '\\', defaultInstallPath: 'C:\\Pallund',
});

// One post per call: its number, and the relay's account of the document with the call.
const flag = page.window.__shell.invoke('has_flag', { name: 'accepted_tos' });
assert.equal(page.posted.length, 1);
assert.equal(page.posted[0].post, 1);
const relayed = JSON.parse(page.posted[0].text);
assert.equal(relayed.document, 'http://pallund.localhost/settings');
assert.equal(relayed.top, true);
const call = JSON.parse(relayed.call);
assert.equal(call.cmd, 'has_flag');
assert.deepEqual(call.args, { name: 'accepted_tos' });
assert.equal(call.token, undefined);
page.answer(1, true, true);
assert.equal(await flag, true);

// Answers settle their own call only, in whatever order they come; others are ignored, and so is
// an answer that carries another document's key (the one before, which numbered from 1 as well).
const first = page.window.__shell.invoke('echo', { n: 'first' });
const second = page.window.__shell.invoke('nope');
assert.deepEqual(page.posted.slice(1).map((sent) => sent.post), [2, 3]);
assert.match(page.posted[1].doc, /^\d+-\d+-\d+-\d+$/);
assert.equal(page.posted[1].doc, page.posted[0].doc);
const next = documentOf({ origin: 'http://pallund.localhost', framed: false });
next.window.__shell.invoke('has_flag', { name: 'accepted_tos' });
assert.notEqual(next.posted[0].doc, page.posted[0].doc, 'each document has a key of its own');
page.answer(2, true, 'of the document before', '1-2-3-4');
page.answer(2, true, 'without a key', null);
page.answer(3, false, 'command nope not found');
page.answer(99, true, 'meant for no call');
page.fromHost({ answer: 'x', text: '{"ok":true,"value":0}' });
page.answer(2, true, 'first');
page.answer(2, true, 'again');
assert.equal(await first, 'first');
await assert.rejects(second, (text) => text === 'command nope not found');

// Hooks the page sets up later change nothing on the way to the host and back.
const dispatchEvent = EventTarget.prototype.dispatchEvent;
page.run(`
  window.chrome.webview.postMessage = () => { throw new Error('hooked'); };
  JSON.stringify = () => 'hooked';
  EventTarget.prototype.dispatchEvent = () => true;
`);
const hooked = page.window.__shell.invoke('echo', { n: 4 });
assert.equal(page.posted.length, 4);
assert.deepEqual(JSON.parse(JSON.parse(page.posted[3].text).call).args, { n: 4 });
page.answer(4, true, 4);
assert.equal(await hooked, 4);
EventTarget.prototype.dispatchEvent = dispatchEvent;

const events = [];
const listening = page.window.__shell.listen('client:progress', (event) => events.push(event));
page.answer(page.posted[4].post, true, 1);
await listening;
page.fromHost({ events: JSON.stringify([{ event: 'client:progress', payload: { n: 1 } },
  { event: 'other', payload: 1 }, 5, null, { event: 'client:progress', payload: { type: 'done' } }]) });
page.fromHost({ events: 'not JSON' });
page.fromHost({ events: '{"event":"client:progress","payload":"not in a list"}' });
page.fromHost('not an object');
assert.equal(JSON.stringify(events), JSON.stringify([{ event: 'client:progress', payload: { n: 1 } },
  { event: 'client:progress', payload: { type: 'done' } }]));

for (const where of [
  { origin: 'http://pallund.localhost', framed: true },
  { origin: 'https://example.com', framed: false },
  { origin: 'https://example.com', framed: true },
  { origin: 'http://pallund.localhost:8080', framed: false },
]) {
  const other = documentOf(where);
  assert.equal(other.window.__shell, undefined, JSON.stringify(where));
  assert.equal(other.listeners.length, 0, JSON.stringify(where));
}
console.log('document script: ok');
