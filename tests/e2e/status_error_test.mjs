// A failing status check of the web service: the error screen with the client's error code, the
// sidebar held, and a retry that gets through once the service is back.

import assert from 'node:assert/strict';

import {runFlows} from './harness.mjs';

await runFlows('status-error', async (run) => {
  run.acceptTermsBeforehand();
  let page;

  await run.step(
      'a 503 from the status check shows the error screen with ERR_BAD_RESPONSE', async () => {
        await run.control('faults', {'/api/status': {status: 503}});
        page = await run.launch();
        const shown = await page.waitText('Nem sikerült csatlakozni a Pallund szervereihez.');
        assert.match(shown, /Hibakód: ERR_BAD_RESPONSE/);
        await run.screenshot('status-error');
      });

  await run.step('the sidebar does nothing while the error screen is up', async () => {
    await page.clickText('aside .nav-link', 'Beállítások');
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(new URL(await page.url()).pathname, '/');
    await page.waitText('Hibakód: ERR_BAD_RESPONSE');
  });

  await run.step('a retry while the fault stays keeps the error screen', async () => {
    await page.clickText('button', 'Újrapróbálkozás');
    await page.waitText('Hibakód: ERR_BAD_RESPONSE');
    const requests = await run.control('requests');
    const statusCalls = requests.filter((r) => (r.path ?? r.url ?? '').startsWith('/api/status'));
    assert.ok(statusCalls.length >= 2, `status asked ${statusCalls.length} times`);
  });

  await run.step('after the fault is cleared the retry reaches the home view', async () => {
    await run.control('reset', {});
    await page.clickText('button', 'Újrapróbálkozás');
    await page.waitHomeState('download');
    const shown = await page.bodyText();
    assert.ok(!shown.includes('Hibakód'), 'the error screen is gone');
    await run.screenshot('after-retry');
    assert.equal(await run.close(), '0');
  });
});
