// A stand-in for the object the launcher's host injects into the page (window.__shell), for
// browser tests: page.addInitScript(installShellDouble, options). It must stay self-contained,
// since Playwright sends the function's source to the page.
//
// options.platform: the platform facts; options.answers: { name: answer } where an answer is
//   { reply: value }            resolve with value
//   { reject: 'text' }          reject with the text
//   { never: true }             never settle
//   { delayMs: n, ... }         settle after n ms
//   { events: [...], eventArg } emit each payload under the event name found in args[eventArg]
//                               (e.g. 'channel' or 'eventName') before settling
// In the page, window.__shellDouble offers calls (every invoke as { name, args }), answer(name,
// answer) to change an answer, emit(event, payload) and listeners(event).
export function installShellDouble(options = {}) {
  const platform = options.platform || { os: 'linux', separator: '/', defaultInstallPath: '/home/player/Pallund' };
  const answers = {
    'plugin:app|version': { reply: '1.2.0' },
    'plugin:dialog|message': { reply: null },
    'plugin:dialog|open': { reply: null },
    'plugin:opener|open_url': { reply: null },
    'plugin:updater|check': { reply: null },
    has_flag: { reply: true },
    set_flag: { reply: null },
    has_unread_news: { reply: false },
    set_last_seen_news_id: { reply: null },
    get_last_seen_news_id: { reply: 0 },
    can_write_dir: { reply: true },
    open_install_dir: { reply: null },
    load_install_path: { reply: { install_path: platform.defaultInstallPath } },
    save_install_path: { reply: null },
    is_client_installed: { reply: { installed: false } },
    check_client_update: { reply: { has_update: false, installed_version: null, latest_version: '1.0.0' } },
    uninstall_client: { reply: null },
    ...(options.answers || {}),
  };
  const listeners = new Map();
  let nextId = 1;
  const calls = [];

  function emit(event, payload) {
    for (const handler of [...(listeners.get(event) || new Map()).values()]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  function settle(answer, args) {
    return new Promise((resolve, reject) => {
      const finish = () => {
        if (answer.events) {
          const name = args[answer.eventArg || 'eventName'];
          for (const payload of answer.events) emit(name, payload);
        }
        if (answer.never) return;
        if ('reject' in answer) reject(answer.reject);
        else resolve(answer.reply === undefined ? null : JSON.parse(JSON.stringify(answer.reply)));
      };
      if (answer.delayMs) setTimeout(finish, answer.delayMs);
      else queueMicrotask(finish);
    });
  }

  function invoke(name, args = {}) {
    calls.push({ name, args: JSON.parse(JSON.stringify(args ?? {})) });
    if (name === 'plugin:event|listen') {
      const id = nextId++;
      if (!listeners.has(args.event)) listeners.set(args.event, new Map());
      listeners.get(args.event).set(id, args.handler);
      return Promise.resolve(id);
    }
    if (name === 'plugin:event|unlisten') {
      listeners.get(args.event)?.delete(args.id);
      return Promise.resolve(null);
    }
    const answer = answers[name];
    if (!answer) return Promise.reject(`command ${name} not found`);
    return settle(answer, args);
  }

  // The real bridge listens through invoke as well; the handler stays on the page side.
  async function listen(event, handler) {
    const id = await invoke('plugin:event|listen', { event, handler });
    return () => invoke('plugin:event|unlisten', { event, id });
  }

  Object.defineProperty(window, '__shell', {
    value: Object.freeze({ invoke, listen, platform: Object.freeze({ ...platform }) }),
    configurable: true,
    writable: false,
  });
  window.__shellDouble = {
    calls,
    answer(name, answer) {
      answers[name] = answer;
    },
    emit,
    listeners: (event) => (listeners.get(event) || new Map()).size,
  };
}
