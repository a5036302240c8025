// The few WebDriver calls the window tests need, over plain fetch.

export class WebDriver {
  constructor(base) {
    this.base = base;
    this.session = null;
  }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) {
      throw new Error(`${method} ${path}: ${response.status} ${JSON.stringify(reply.value)}`);
    }
    return reply.value;
  }

  async start(capabilities) {
    const value = await this.call('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    this.session = value.sessionId;
    return value;
  }

  on(path) { return `/session/${this.session}${path}`; }

  url() { return this.call('GET', this.on('/url')); }

  timeouts(values) { return this.call('POST', this.on('/timeouts'), values); }

  execute(script, args = []) { return this.call('POST', this.on('/execute/sync'), {script, args}); }

  executeAsync(script, args = []) {
    return this.call('POST', this.on('/execute/async'), {script, args});
  }

  screenshot() { return this.call('GET', this.on('/screenshot')); }

  windowRect() { return this.call('GET', this.on('/window/rect')); }

  closeWindow() { return this.call('DELETE', this.on('/window')); }

  end() { return this.call('DELETE', this.on('')); }
}

// Polls `check` until it returns a truthy value or `ms` have passed.
export async function waitFor(what, check, ms = 15000) {
  const until = Date.now() + ms;
  let last;
  while (Date.now() < until) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
}
