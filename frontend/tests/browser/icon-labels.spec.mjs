import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { launchBrowser, openPage, resetFaults, setFaults } from './support/page.mjs';
import { INSTALLED, UPDATE_DUE } from './support/views.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());
afterEach(() => resetFaults());

// Each visible button whose icon is followed by its label, and each sidebar entry: the label's text
// as written, the width its leading blank takes on screen, and the room between the icon's right
// edge and the label's first glyph.
function iconLabels(page) {
  return page.evaluate(() => {
    const pairs = [];
    for (const button of document.querySelectorAll('.page-wrapper .btn')) {
      if (button.getClientRects().length === 0) continue;
      for (const icon of button.querySelectorAll(':scope > i')) pairs.push([icon, icon.nextSibling]);
    }
    for (const link of document.querySelectorAll('aside .nav-link')) {
      pairs.push([link.querySelector('.nav-link-icon'), link.querySelector('.nav-link-title').firstChild]);
    }
    const box = (node, from, to) => {
      const range = document.createRange();
      range.setStart(node, from);
      range.setEnd(node, to);
      return range.getBoundingClientRect();
    };
    return pairs
      .filter(([, label]) => label && label.nodeType === Node.TEXT_NODE && label.data.trim() !== '')
      .map(([icon, label]) => {
        const first = label.data.search(/\S/);
        return {
          label: label.data,
          blank: first > 0 ? box(label, 0, 1).width : 0,
          gap: box(label, first, first + 1).left - icon.getBoundingClientRect().right,
        };
      });
  });
}

const OFFER = { rid: 7, currentVersion: '1.2.0', version: '1.3.0', date: null, body: '', rawJson: {} };
const SIDEBAR = [' Csatlakozás', ' Hírek ', ' Statisztika', ' Jogi dokumentumok', ' Beállítások'];
const LINKS = [' Discord', ' Fórum', ' Weboldal'];
const SETTINGS = [' Telepítési útvonal módosítása', ' Kliens eltávolítása'];
const openUninstall = (page) => page.getByRole('button', { name: 'Kliens eltávolítása' }).click();

const CASES = [
  { name: 'connection error', faults: { '/api/status': { status: 503, body: 'down' } }, ready: 'text=Hibakód', labels: [' Újrapróbálkozás'] },
  { name: 'launcher update', answers: { 'plugin:updater|check': { reply: OFFER } }, ready: 'text=Új verzió érhető el.', labels: [' Frissítés letöltése'] },
  {
    name: 'failed launcher update check',
    answers: { 'plugin:updater|check': { reject: 'error sending request' } },
    ready: 'text=Nem sikerült ellenőrizni a launcher frissítéseit.',
    labels: [' Újrapróbálkozás'],
  },
  { name: 'home without a client', ready: '[data-state="download"]', labels: [...LINKS, ' Kliens letöltése '] },
  { name: 'home with an update due', answers: UPDATE_DUE, ready: '[data-state="update"]', labels: [...LINKS, ' Játék frissítése '] },
  { name: 'home with the client', answers: INSTALLED, ready: '[data-state="start"]', labels: [...LINKS, ' Játék indítása '] },
  { name: 'settings', path: '/settings', answers: INSTALLED, ready: 'text=v1.0.0', labels: SETTINGS },
  {
    name: 'uninstall dialog',
    path: '/settings',
    answers: INSTALLED,
    act: openUninstall,
    ready: '#uninstallModal.show',
    labels: [...SETTINGS, ' Eltávolítás'],
  },
  {
    name: 'uninstall running',
    path: '/settings',
    answers: { ...INSTALLED, uninstall_client: { never: true } },
    act: async (page) => {
      await openUninstall(page);
      await page.locator('#uninstallModal .btn-danger').click();
    },
    ready: 'text=Eltávolítás folyamatban...',
    labels: [...SETTINGS, ' Eltávolítás folyamatban...'],
  },
];

describe('labels after an icon', () => {
  for (const c of CASES) {
    it(`keep their blank visible: ${c.name}`, async () => {
      if (c.faults) await setFaults(c.faults);
      const { page, context } = await openPage(browser, { path: c.path ?? '/', shell: { answers: c.answers ?? {} } });
      if (c.act) {
        await page.locator('text=v1.0.0').waitFor();
        await c.act(page);
      }
      await page.locator(c.ready).first().waitFor();
      const found = await iconLabels(page);
      assert.deepEqual(
        found.map((f) => f.label),
        [...c.labels, ...SIDEBAR],
      );
      assert.deepEqual(
        found.filter((f) => !(f.blank > 0 && f.gap > 0)),
        [],
        'labels whose blank is not shown',
      );
      await context.close();
    });
  }
});
