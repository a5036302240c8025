import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, screenshot } from './support/page.mjs';
import { INSTALLED, UPDATE_DUE } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

// What marks the focused element in the page: an outline that is drawn, or a shadow ring (a layer
// with a spread and a colour that is not transparent). Read once its transitions have ended.
async function focusMark() {
  const el = document.activeElement;
  await Promise.all(el.getAnimations().map((animation) => animation.finished));
  const style = getComputedStyle(el);
  const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
  const layers = style.boxShadow === 'none' ? [] : style.boxShadow.split(/,(?![^(]*\))/);
  const ring = layers.some((layer) => {
    const lengths = layer.replace(/rgba?\([^)]*\)/, '').trim().split(/\s+/).map(parseFloat);
    const alpha = /rgba\([^)]*,\s*([\d.]+)\)/.exec(layer);
    return lengths.length >= 4 && lengths[3] >= 2 && (!alpha || parseFloat(alpha[1]) > 0.1);
  });
  return {
    what: el.tagName.toLowerCase() + '.' + [...el.classList].join('.') + ' ' + el.textContent.trim().slice(0, 30),
    visible: el.matches(':focus-visible'),
    marked: outline || ring,
  };
}

function markOf(page) {
  return page.evaluate(focusMark);
}

// Moves the focus with the Tab key, as a player would, until it reaches the locator's element.
async function tabTo(page, locator, limit = 40) {
  const target = await locator.elementHandle();
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    if (await target.evaluate((el) => el === document.activeElement)) return;
  }
  throw new Error('Tab never reached the element');
}

// Walks the page with the Tab key until the focus comes back to where it started (or a limit).
async function tabWalk(page, limit = 40) {
  const seen = [];
  let first = null;
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => {
      const el = document.activeElement;
      if (!el.dataset.walk) el.dataset.walk = String(Math.random());
      return el === document.body ? null : el.dataset.walk;
    });
    if (id === null) continue;
    if (id === first) break;
    first ??= id;
    seen.push(await markOf(page));
  }
  return seen;
}

const SOLID = [
  { label: 'Kliens letöltése', answers: {} },
  { label: 'Játék indítása', answers: INSTALLED },
  { label: 'Játék frissítése', answers: UPDATE_DUE },
];

describe('keyboard focus', () => {
  for (const c of SOLID) {
    it(`rings the solid button "${c.label}"`, async () => {
      const { page, context } = await openPage(browser, { shell: { answers: c.answers } });
      await tabTo(page, page.getByRole('button', { name: c.label }));
      const mark = await markOf(page);
      assert.equal(mark.visible, true);
      assert.equal(mark.marked, true, `no focus ring on ${mark.what}`);
      await context.close();
    });
  }

  it('rings "Folytatás" in the terms dialog', async () => {
    const { page, context } = await openPage(browser, { shell: { answers: { has_flag: { reply: false } } } });
    await page.locator('#tosModal.show .form-check-input').check();
    await tabTo(page, page.getByRole('button', { name: 'Folytatás' }));
    const mark = await markOf(page);
    assert.deepEqual([mark.visible, mark.marked], [true, true], mark.what);
    await screenshot(page, 'focus-terms');
    await context.close();
  });

  it('rings "Eltávolítás" in the uninstall dialog', async () => {
    const { page, context } = await openPage(browser, { path: '/settings', shell: { answers: INSTALLED } });
    await page.getByRole('button', { name: 'Kliens eltávolítása' }).click();
    await page.locator('#uninstallModal.show').waitFor();
    await tabTo(page, page.getByRole('button', { name: 'Eltávolítás', exact: true }));
    const mark = await markOf(page);
    assert.deepEqual([mark.visible, mark.marked], [true, true], mark.what);
    await screenshot(page, 'focus-uninstall');
    await context.close();
  });

  for (const c of [
    { view: 'home', path: '/', answers: INSTALLED, ready: '[data-state="start"]' },
    { view: 'news', path: '/news', ready: '.news-card' },
    { view: 'statistics', path: '/chart', ready: '.apexcharts-series' },
    { view: 'settings', path: '/settings', answers: INSTALLED, ready: 'text=v1.0.0' },
  ]) {
    it(`marks every control reached by Tab: ${c.view}`, async () => {
      const { page, context } = await openPage(browser, { path: c.path, shell: { answers: c.answers ?? {} } });
      await page.locator(c.ready).first().waitFor();
      const seen = await tabWalk(page);
      assert.ok(seen.length >= 5, `only ${seen.length} controls reached`);
      assert.deepEqual(
        seen.filter((s) => !s.marked).map((s) => s.what),
        [],
        'controls without a focus mark',
      );
      await context.close();
    });
  }
});

describe('names and links for assistive technology', () => {
  it('names the terms dialog after its title', async () => {
    const { page, context } = await openPage(browser, { shell: { answers: { has_flag: { reply: false } } } });
    await page.locator('#tosModal.show').waitFor();
    await page.getByRole('dialog', { name: 'Általános Szerződési Feltételek' }).waitFor({ timeout: 5000 });
    await context.close();
  });

  it('names the uninstall dialog after its title', async () => {
    const { page, context } = await openPage(browser, { path: '/settings', shell: { answers: INSTALLED } });
    await page.getByRole('button', { name: 'Kliens eltávolítása' }).click();
    await page.locator('#uninstallModal.show').waitFor();
    await page.getByRole('dialog', { name: 'Pallund kliens eltávolítása' }).waitFor({ timeout: 5000 });
    await context.close();
  });

  it('names the news dialog after its news', async () => {
    const { page, context } = await openPage(browser, { path: '/news' });
    await page.locator('.news-card').first().getByRole('button', { name: 'Több' }).click();
    await page.locator('#newsModal.show').waitFor();
    await page.getByRole('dialog', { name: /^Téli Derby Bajnokság/ }).waitFor({ timeout: 5000 });
    await context.close();
  });

  it('underlines the links of a news text, in its card and in its dialog', async () => {
    const { page, context } = await openPage(browser, { path: '/news' });
    const card = page.locator('.news-card').first();
    await card.waitFor();
    const notUnderlined = async (scope) => {
      const links = await scope
        .locator('a[href]')
        .evaluateAll((found) => found.map((a) => [a.innerText, getComputedStyle(a).textDecorationLine]));
      assert.ok(links.length > 0, 'the first news text holds a link');
      return links.filter(([, line]) => !line.includes('underline'));
    };
    assert.deepEqual(await notUnderlined(card.locator('.card-content')), []);
    await card.getByRole('button', { name: 'Több' }).click();
    await page.locator('#newsModal.show').waitFor();
    assert.deepEqual(await notUnderlined(page.locator('#newsModal .modal-body')), []);
    await context.close();
  });
});
