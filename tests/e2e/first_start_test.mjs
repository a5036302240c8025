// First start: the terms dialog comes up over the home view, "Folytatás" waits for the tick,
// and once accepted the dialog never comes back on a later start.

import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {runFlows} from './harness.mjs';

await runFlows('first-start', async (run) => {
  const flagFile = join(run.appData, 'flags', 'accepted_tos');
  let page;

  await run.step('the terms dialog is shown on the first start', async () => {
    page = await run.launch();
    await page.waitVisible('#tosModal');
    await page.waitText('Általános Szerződési Feltételek');
    await page.waitHomeState('download');
    await run.screenshot('terms-dialog');
  });

  await run.step(
      '"Folytatás" is disabled until the box is ticked, then closes the dialog', async () => {
        assert.equal(
            await page.execute('return document.querySelector("#tosModal .btn-success").disabled;'),
            true);
        await page.click('#tosModal input.form-check-input');
        await page.waitScript(
            'the button to be enabled',
            'return !document.querySelector("#tosModal .btn-success").disabled;');
        await page.clickText('#tosModal button', 'Folytatás');
        await page.waitHidden('#tosModal');
        await page.waitHidden('.modal-backdrop');
        assert.ok(existsSync(flagFile), 'the acceptance is stored');
        await run.screenshot('terms-accepted');
      });

  await run.step('closing the window ends the launcher with 0', async () => {
    assert.equal(await run.close(), '0');
  });

  await run.step('the next start shows no terms dialog', async () => {
    page = await run.launch();
    await page.waitHomeState('download');
    // The dialog asks the host at mount; give a late answer the time to show it.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await page.visible('#tosModal'), false);
    await run.screenshot('second-start');
    assert.equal(await run.close(), '0');
  });
});
