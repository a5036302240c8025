// The game client from the home view: install with a running progress bar, start (verification,
// the game started in the install folder, the launcher gone with 0), and a file changed on disk
// that fails the verification, marks the installation outdated and is repaired by the update.

import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {appendFileSync, readFileSync, rmSync} from 'node:fs';
import {join} from 'node:path';

import {waitFor} from '../window/webdriver.mjs';

import {runFlows} from './harness.mjs';

const PACKAGE = '/files/pallund-client.zip';
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');
const versionOf = (dir) => JSON.parse(readFileSync(join(dir, 'version.json'), 'utf8')).version;

// Samples the bar of a running flow until its bottom area leaves `state`.
async function barValues(page, state) {
  const values = [];
  await waitFor(`the ${state} flow to end`, async () => {
    const now = await page.execute(`
      const bar = document.querySelector('.v-col-2 .progress-bar[aria-valuenow]');
      const line = document.querySelector('.v-col-2 p');
      return { state: document.querySelector('.v-col-2[data-state]')?.dataset.state,
               percent: bar ? Number(bar.getAttribute('aria-valuenow')) : null,
               text: line ? line.textContent : null };`);
    if (now.state === state && now.percent !== null) values.push(now);
    return now.state !== state;
  }, 60000);
  return values;
}

await runFlows('client-lifecycle', async (run) => {
  run.acceptTermsBeforehand();
  const state = await run.control('state');
  const checksums = await (await fetch(`${run.ready.http}/data/checksum.json`)).json();
  const launchRecord = join(run.installDir, 'launch-record.txt');
  // The game is a detached process: its line lands some time after the launcher has started it,
  // even after the launcher has ended.
  const launchRecorded = () => waitFor('the launch record', () => {
    try {
      const text = readFileSync(launchRecord, 'utf8');
      return text.endsWith('\n') ? text : null;
    } catch {
      return null;
    }
  }, 60000);
  let page;

  await run.step(
      'install from the home view: the bar advances, then the start button', async () => {
        page = await run.launch();
        await page.waitHomeState('download');
        await page.waitText('Kliens letöltése');
        await run.screenshot('home-not-installed');
        // A slow package keeps the bar on the screen long enough to watch it move.
        await run.control(
            'faults', {[PACKAGE]: {bytesPerSecond: Math.ceil(state.packageBytes / 6)}});
        await page.clickText('.v-col-2 button', 'Kliens letöltése');
        await page.waitHomeState('downloading');
        await page.waitText('Letöltés... (');
        await run.screenshot('downloading');
        const values = await barValues(page, 'downloading');
        // Two phases, each with a bar that only moves forward: the download, then the extraction.
        const phase = (prefix) =>
            values.filter((value) => value.text.startsWith(prefix)).map((value) => value.percent);
        const downloaded = phase('Letöltés');
        assert.ok(
            new Set(downloaded.filter((p) => p > 0 && p < 100)).size >= 2,
            `the download bar moved: ${downloaded.join(' ')}`);
        for (const percents of [downloaded, phase('Kicsomagolás')]) {
          assert.deepEqual(
              percents, [...percents].sort((a, b) => a - b), 'the bar never goes back');
        }
        assert.ok(
            values.some((v) => /^Letöltés\.\.\. \(\d+\.\d MB \/ \d+\.\d MB\)$/.test(v.text)),
            'the download line shows the megabytes');
        await page.waitHomeState('start');
        await run.control('reset', {});
        const shown = await page.waitText('Játék indítása');
        assert.match(shown, new RegExp(`v${state.clientVersion.replaceAll('.', '\\.')}`));
        assert.equal(versionOf(run.installDir), state.clientVersion);
        for (const [file, digest] of Object.entries(checksums)) {
          assert.equal(sha256(join(run.installDir, file)), digest, file);
        }
        await run.screenshot('home-installed');
      });

  await run.step(
      'start: verification, the game in the install folder, the launcher ends with 0', async () => {
        // A slow checksum list keeps the verification on the screen for a moment.
        await run.control('faults', {'/data/checksum.json': {delayMs: 1500}});
        await page.clickText('.v-col-2 button', 'Játék indítása');
        await page.waitHomeState('verifying');
        await page.waitText('Fájlok ellenőrzése...');
        await run.screenshot('verifying');
        assert.equal(await run.waitExit(30000), '0');
        await run.endSession();
        await run.control('reset', {});
        assert.equal(
            (await launchRecorded()).trim(), `args=launcher cwd=${run.shownPath(run.installDir)}`);
      });

  await run.step('a changed file fails the verification and the update is offered', async () => {
    rmSync(launchRecord);
    const changed =
        Object.keys(checksums).find((file) => file.includes('/')) ?? Object.keys(checksums)[0];
    appendFileSync(join(run.installDir, changed), 'changed on disk');
    page = await run.launch();
    await page.waitHomeState('start');
    await page.clickText('.v-col-2 button', 'Játék indítása');
    await page.waitHomeState('update', 30000);
    await page.waitText('Játék frissítése');
    assert.equal(versionOf(run.installDir), '0.0.0');
    await run.screenshot('update-offered');
    run.changed = changed;
  });

  await run.step('the update repairs the installation and the game starts', async () => {
    await run.control('faults', {[PACKAGE]: {bytesPerSecond: Math.ceil(state.packageBytes / 2)}});
    await page.clickText('.v-col-2 button', 'Játék frissítése');
    await page.waitText('Frissítés... (');
    await run.screenshot('updating');
    await page.waitHomeState('start', 60000);
    await run.control('reset', {});
    assert.equal(versionOf(run.installDir), state.clientVersion);
    assert.equal(sha256(join(run.installDir, run.changed)), checksums[run.changed]);
    await run.screenshot('update-repaired');
    await page.clickText('.v-col-2 button', 'Játék indítása');
    assert.equal(await run.waitExit(30000), '0');
    await run.endSession();
    assert.equal(
        (await launchRecorded()).trim(), `args=launcher cwd=${run.shownPath(run.installDir)}`);
  });
});
