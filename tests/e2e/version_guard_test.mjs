// The minimum-version guard on a Windows that is too old: on Windows 10 build 10240 the launcher,
// with a web view runtime present, writes its ERROR line, shows its message and ends with 1.
// Only the Windows program has it: the Linux layer reports a version that the guard accepts.

import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {runFlows} from './harness.mjs';

await runFlows('version-guard', async (run) => {
  if (run.system !== 'windows') {
    run.skip('the Linux layer reports a version that the guard accepts');
    return;
  }
  const log = join(run.appData, 'report.log');

  await run.step('on build 10240: the ERROR line, the message and exit code 1', async () => {
    await run.setBuild(10240);
    let code;
    try {
      run.startLauncher();
      code = await run.waitExit(60000);
    } finally {
      await run.setBuild(19045);
    }
    assert.equal(code, '1', run.errors);
    assert.ok(existsSync(log), 'report.log is written');
    const lines = readFileSync(log, 'utf8').trim().split(/\r?\n/);
    assert.ok(
        lines.some((line) => line.includes('ERROR') &&
                       line.includes('unsupported windows version current=WindowsVersion { ' +
                                     'major: 10, minor: 0, pack: 0, build: 10240 }')),
        lines.join('\n'));
    assert.deepEqual(run.dialogs().map(({title, text}) => ({title, text})), [{
                       title: 'Pallund Launcher',
                       text: 'Nem támogatott Windows verzió.\n' +
                           'Minimum: Windows 10 (build 10586 / 1511) vagy újabb.',
                     }]);
  });
});
