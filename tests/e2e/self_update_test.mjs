// The mandatory launcher update: a package whose signature does not match is refused and the
// button comes back; a package signed with the configured key runs its installer and the
// launcher ends with 0.

import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';

import {waitFor} from '../window/webdriver.mjs';

import {runFlows} from './harness.mjs';

const VERSION = '1.2.1';
const installerRuns = (record) =>
    existsSync(record) ? readFileSync(record, 'utf8').trim().split('\n').filter(Boolean) : [];

await runFlows('self-update', async (run) => {
  run.acceptTermsBeforehand();
  const record = run.installerRecord;
  let page;

  await run.step('an offered update holds the launcher on the update screen', async () => {
    await run.control('update', {version: VERSION, signature: 'bad'});
    page = await run.launch();
    await page.waitText('Új verzió érhető el.');
    await page.waitText('A folytatáshoz frissítened kell a launchert.');
    await page.clickText('aside .nav-link', 'Beállítások');
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.waitText('Frissítés letöltése');
    await run.screenshot('update-offered');
  });

  await run.step(
      'a package with a bad signature is refused and the button comes back', async () => {
        await page.clickText('button', 'Frissítés letöltése');
        await waitFor('the download to end', async () => {
          const requests = await run.control('requests');
          return requests.some((r) => r.url.startsWith('/updates/') && r.status === 200);
        });
        await page.waitText('Frissítés letöltése');
        assert.deepEqual(installerRuns(record), [], 'no installer ran');
        assert.equal(await page.visible('.progress-bar[aria-valuenow]'), false);
        await run.screenshot('update-refused');
        assert.equal(await run.close(), '0');
      });

  await run.step(
      'a package signed with the configured key runs its installer, then exit 0', async () => {
        await run.control('update', {version: VERSION, signature: 'good'});
        page = await run.launch();
        await page.waitText('Frissítés letöltése');
        await page.clickText('button', 'Frissítés letöltése');
        assert.equal(await run.waitExit(30000), '0');
        await run.endSession();
        const runs = await waitFor('the installer record', () => {
          const lines = installerRuns(record);
          return lines.length ? lines : null;
        });
        assert.equal(runs.length, 1);
        // The Linux package's installer script records its version; the Windows installer's
        // stand-in records its arguments: the passive mode.
        assert.match(
            runs[0],
            run.system === 'windows' ? /^args=\/P cwd=/ :
                                       new RegExp(`^version=${VERSION.replaceAll('.', '\\.')} `));
      });
});
