// One web view of the stand-in runtime: a page of the relay's Chromium, driven over its DevTools
// session on behalf of the runtime library in the launcher (one connection, JSON lines).

import {randomBytes} from 'node:crypto';

import {bootstrapScript, filterMatcher, headerList, resourceContext} from './document_side.mjs';

const DEFAULT_SETTINGS = {
  IsScriptEnabled: true, IsWebMessageEnabled: true, AreDefaultScriptDialogsEnabled: true,
  IsStatusBarEnabled: true, AreDevToolsEnabled: true, AreDefaultContextMenusEnabled: true,
  AreHostObjectsAllowed: true, IsZoomControlEnabled: true, IsBuiltInErrorPageEnabled: true,
};

export class RelayView {
  constructor(context, send) {
    this.context = context;
    this.send = send;  // to the library: one event object
    this.settings = {...DEFAULT_SETTINGS};
    this.filters = [];
    this.hostScripts = [];  // {id, source}, in the order the host added them
    this.registered = [];  // the browser's identifiers of what is registered now
    this.bounds = null;
    this.visible = null;
    this.closed = false;
    this.waiting = new Map();  // answers the library owes: id -> resolve
    this.nextId = 1;
    this.contexts = new Map();  // execution context id -> frame id, default worlds only
    this.mainContext = null;
    this.url = 'about:blank';
    this.binding = `__standin_${randomBytes(6).toString('hex')}`;
    this.dispatcher = `__standin_post_${randomBytes(6).toString('hex')}`;
    this.messages = 0;
  }

  async open() {
    this.page = await this.context.newPage();
    const cdp = this.cdp = await this.context.newCDPSession(this.page);
    const {frameTree} = await cdp.send('Page.getFrameTree');
    this.mainFrame = frameTree.frame.id;
    this.targetId = (await cdp.send('Target.getTargetInfo')).targetInfo.targetId;
    cdp.on('Runtime.executionContextCreated', ({context}) => this.contextCreated(context));
    cdp.on('Runtime.executionContextDestroyed', ({executionContextId}) => {
      this.contexts.delete(executionContextId);
      if (this.mainContext === executionContextId) this.mainContext = null;
    });
    cdp.on('Runtime.executionContextsCleared', () => {
      this.contexts.clear();
      this.mainContext = null;
    });
    cdp.on('Runtime.bindingCalled', (event) => this.bindingCalled(event));
    cdp.on('Page.frameNavigated', ({frame}) => {
      if (frame.parentId === undefined) this.sourceChanged(frame.url + (frame.urlFragment ?? ''));
    });
    cdp.on('Page.navigatedWithinDocument', ({frameId, url}) => {
      if (frameId === this.mainFrame) this.sourceChanged(url);
    });
    // A dialog would hold the page; the stand-in answers it as a user pressing OK would.
    cdp.on('Page.javascriptDialogOpening', () => {
      cdp.send('Page.handleJavaScriptDialog', {accept: true}).catch(() => {});
    });
    cdp.on('Fetch.requestPaused', (event) => this.requestPaused(event).catch(() => {}));
    await cdp.send('Page.enable');
    await cdp.send('Runtime.enable');
    await cdp.send('Runtime.addBinding', {name: this.binding});
    await cdp.send('Fetch.enable', {patterns: [{urlPattern: '*', requestStage: 'Request'}]});
    await this.registerScripts();
  }

  // The library's calls, in the order it made them.
  async handle(call) {
    const cdp = this.cdp;
    switch (call.op) {
      case 'navigate':
        return cdp.send('Page.navigate', {url: call.uri}).catch(() => {});
      case 'reload':
        return cdp.send('Page.reload', {});
      case 'stop':
        return cdp.send('Page.stopLoading');
      case 'addScript':
        this.hostScripts.push({id: call.id, source: call.source});
        return this.registerScripts();
      case 'removeScript':
        this.hostScripts = this.hostScripts.filter((script) => script.id !== call.id);
        return this.registerScripts();
      case 'executeScript':
        return this.executeScript(call);
      case 'post':
        return this.post(call);
      case 'filters':
        this.filters = call.filters.map((filter) => ({...filter, matches: filterMatcher(filter)}));
        return null;
      case 'settings': {
        const before = this.settings;
        this.settings = {...this.settings, ...call.settings};
        if (before.IsScriptEnabled !== this.settings.IsScriptEnabled) {
          await cdp.send('Emulation.setScriptExecutionDisabled',
                         {value: !this.settings.IsScriptEnabled});
        }
        // Read when a document is created: the next documents get it.
        if (before.IsWebMessageEnabled !== this.settings.IsWebMessageEnabled) {
          await this.registerScripts();
        }
        return null;
      }
      case 'bounds':
        this.bounds = call.bounds;
        return cdp.send('Emulation.setDeviceMetricsOverride', {
          width: Math.max(0, call.bounds.right - call.bounds.left),
          height: Math.max(0, call.bounds.bottom - call.bounds.top),
          deviceScaleFactor: 1,
          mobile: false,
        });
      case 'visible':
        this.visible = call.visible;
        return null;
      case 'answer': {
        const resolve = this.waiting.get(call.id);
        this.waiting.delete(call.id);
        resolve?.(call);
        return null;
      }
      case 'close':
        return this.close();
      default:
        return null;
    }
  }

  // The runtime's script first, then the host's in their order.
  async registerScripts() {
    for (const identifier of this.registered.splice(0)) {
      await this.cdp.send('Page.removeScriptToEvaluateOnNewDocument', {identifier});
    }
    const sources = [
      bootstrapScript({
        binding: this.binding,
        dispatcher: this.dispatcher,
        enabled: this.settings.IsWebMessageEnabled,
      }),
      ...this.hostScripts.map((script) => script.source),
    ];
    for (const source of sources) {
      const {identifier} =
          await this.cdp.send('Page.addScriptToEvaluateOnNewDocument', {source});
      this.registered.push(identifier);
    }
  }

  contextCreated(context) {
    if (!context.auxData?.isDefault) return;
    this.contexts.set(context.id, context.auxData.frameId);
    if (context.auxData.frameId !== this.mainFrame) return;
    this.mainContext = context.id;
    this.documentMessages = this.settings.IsWebMessageEnabled;
    this.send({ev: 'document', webMessages: this.documentMessages});
  }

  sourceChanged(url) {
    this.url = url;
    this.send({ev: 'source', uri: url});
  }

  // Only the top document's posts reach the view's event; a frame's would go to the frame's own.
  bindingCalled({name, payload, executionContextId}) {
    if (name !== this.binding) return;
    if (this.contexts.get(executionContextId) !== this.mainFrame) return;
    let message;
    try {
      message = JSON.parse(payload);
    } catch {
      return;
    }
    this.messages += 1;
    this.send({ev: 'message', source: this.url, json: message.json, text: message.text});
  }

  async post({json, text}) {
    if (this.mainContext === null || !this.documentMessages) return;
    const data = text !== undefined ? JSON.stringify(text) : json;
    await this.cdp
        .send('Runtime.evaluate', {
          expression: `globalThis[${JSON.stringify(this.dispatcher)}](${data})`,
          contextId: this.mainContext,
        })
        .catch(() => {});
  }

  async executeScript({id, source}) {
    let answer = {ev: 'scriptResult', id, json: 'null'};
    if (this.mainContext !== null) {
      const result = await this.cdp
          .send('Runtime.evaluate',
                {expression: source, contextId: this.mainContext, returnByValue: true})
          .catch(() => null);
      if (result && !result.exceptionDetails && result.result.value !== undefined) {
        answer.json = JSON.stringify(result.result.value);
      }
    }
    this.send(answer);
  }

  // Asks the library and waits for its answer (the host's handlers run in between).
  ask(event) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.send({...event, id});
    });
  }

  // The top document's navigation first asks NavigationStarting; then a request of a filter asks
  // WebResourceRequested; whatever gets no response goes to the network.
  async requestPaused({requestId, request, frameId, resourceType}) {
    const cdp = this.cdp;
    const context = resourceContext(resourceType);
    if (resourceType === 'Document' && frameId === this.mainFrame) {
      const answer = await this.ask({ev: 'navigationStarting', uri: request.url});
      if (answer.cancel) {
        return cdp.send('Fetch.failRequest', {requestId, errorReason: 'Aborted'});
      }
    }
    if (this.filters.some((filter) => filter.matches(request.url, context))) {
      const answer = await this.ask({
        ev: 'request',
        uri: request.url,
        method: request.method,
        headers: request.headers,
        context,
      });
      if (answer.response) {
        const {status, reason, headers, body} = answer.response;
        return cdp.send('Fetch.fulfillRequest', {
          requestId,
          responseCode: status,
          responsePhrase: reason || undefined,
          responseHeaders: headerList(headers),
          body,
        });
      }
    }
    return cdp.send('Fetch.continueRequest', {requestId});
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    for (const resolve of this.waiting.values()) resolve({});
    this.waiting.clear();
    await this.page?.close().catch(() => {});
  }

  // What a test may check of the view.
  describe() {
    return {
      targetId: this.targetId,
      url: this.url,
      closed: this.closed,
      settings: this.settings,
      bounds: this.bounds,
      visible: this.visible,
      filters: this.filters.map(({uri, context}) => ({uri, context})),
      scripts: this.hostScripts.length,
      messages: this.messages,
    };
  }
}
