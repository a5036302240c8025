// The window driver with the element calls the flows need: real clicks on real elements, and
// waits on what the page shows.

import {waitFor, WebDriver} from '../window/webdriver.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class PageDriver extends WebDriver {
  async find(css) {
    const found = await this.call('POST', this.on('/element'), {using: 'css selector', value: css});
    return found[ELEMENT];
  }

  // Scrolled into view first: the views scroll inside the window. The page scrolls smoothly by
  // default, and a click aimed while it still glides lands beside the element: jump instead.
  async clickElement(id) {
    await this.execute(
        'arguments[0].scrollIntoView({block: "center", behavior: "instant"});', [{[ELEMENT]: id}]);
    try {
      return await this.call('POST', this.on(`/element/${id}/click`), {});
    } catch (error) {
      // WebKit's driver calls links at the very bottom of a scrolled view not interactable
      // although they show; those get the page's own click.
      if (!String(error.message).includes('element not interactable')) throw error;
      return this.execute('arguments[0].click();', [{[ELEMENT]: id}]);
    }
  }

  async click(css) { return this.clickElement(await this.find(css)); }

  // Clicks the first element matching `css` whose text holds `text`.
  async clickText(css, text) {
    const found =
        await this.call('POST', this.on('/elements'), {using: 'css selector', value: css});
    for (const entry of found) {
      const id = entry[ELEMENT];
      const shown = await this.call('GET', this.on(`/element/${id}/text`));
      if (shown.includes(text)) return this.clickElement(id);
    }
    throw new Error(`no ${css} shows "${text}"`);
  }

  bodyText() { return this.execute('return document.body.innerText;'); }

  // Waits until the page shows `text`; gives the whole visible text.
  waitText(text, ms = 20000) {
    return waitFor(`"${text}" on the page`, async () => {
      const shown = await this.bodyText();
      return shown.includes(text) ? shown : null;
    }, ms);
  }

  // Waits until `script` (a function body returning a value) gives something truthy.
  waitScript(what, script, args = [], ms = 20000) {
    return waitFor(what, () => this.execute(script, args), ms);
  }

  visible(css) {
    return this.execute(
        `const e = document.querySelector(arguments[0]);
         return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';`,
        [css]);
  }

  waitVisible(css, ms = 20000) { return waitFor(`${css} to show`, () => this.visible(css), ms); }

  async waitHidden(css, ms = 20000) {
    return waitFor(`${css} to go`, async () => !(await this.visible(css)), ms);
  }

  // The bottom area of the home view names its state (checking, download, start, ...).
  homeState() {
    return this.execute(`const e = document.querySelector('.v-col-2[data-state]');
         return e ? e.dataset.state : null;`);
  }

  waitHomeState(state, ms = 30000) {
    return waitFor(
        `the home view in state ${state}`, async () => (await this.homeState()) === state, ms);
  }
}
