// The web service routes as the page reads them, CORS on every answer, and HTTPS through the
// generated test CA only.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { curl, getJson, startStandin } from './harness.mjs';

let standin;
before(async () => { standin = await startStandin(); });
after(() => standin.stop());

test('ready line names both listeners, the CA file and the update key', () => {
  const { ready } = standin;
  assert.match(ready.http, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.match(ready.https, /^https:\/\/127\.0\.0\.1:\d+$/);
  assert.equal(ready.ca, `${standin.stateDir}/ca.pem`);
  assert.match(ready.packageSha256, /^[0-9a-f]{64}$/);
  assert.match(Buffer.from(ready.updatePubkey, 'base64').toString(), /^untrusted comment: .*\nRW[A-Za-z0-9+/]{54}\n$/);
});

test('status answers plain ok with the CORS header, also to a preflight', async () => {
  const get = await curl(['-i', `${standin.ready.http}/api/status`]);
  const text = get.stdout.toString();
  assert.match(text, /^HTTP\/1\.1 200/);
  assert.match(text, /\r\naccess-control-allow-origin: \*\r\n/i);
  assert.match(text, /\r\ncontent-type: text\/plain/i);
  assert.ok(text.endsWith('\r\n\r\nok'));
  const preflight = await curl(['-i', '-X', 'OPTIONS', `${standin.ready.http}/api/news/1`]);
  assert.match(preflight.stdout.toString(), /\r\naccess-control-allow-origin: \*\r\n/i);
});

test('news pages hold the newest item first and count from 1', async () => {
  const base = standin.ready.http;
  const lastNews = await getJson(`${base}/api/lastnews`);
  const first = await getJson(`${base}/api/news/1`);
  const third = await getJson(`${base}/api/news/3`);
  assert.equal(first.data[0].id, lastNews);
  assert.deepEqual([first.perPage, first.currPage, first.data.length], [5, 1, 5]);
  assert.equal(third.data.length, first.allCount - 10);
  for (const item of first.data) {
    assert.deepEqual(Object.keys(item), ['id', 'imgUrl', 'title', 'date', 'badgeColor', 'badgeTitle', 'text']);
    assert.ok(!Number.isNaN(Date.parse(item.date)));
    assert.ok(item.imgUrl.startsWith(`${base}/img/`));
  }
  const hostile = first.data.map((i) => i.text).join('');
  for (const marker of ['<script', 'onerror=', 'javascript:', '<iframe']) assert.ok(hostile.includes(marker), marker);
  const picture = await curl(['-sf', first.data[0].imgUrl]);
  assert.match(picture.stdout.toString(), /^<\?xml[^]*<svg/);
  assert.equal((await curl(['-o', '/dev/null', '-w', '%{http_code}', `${base}/api/news/0`])).stdout.toString(), '404');
});

test('player figures, event and chart series have the shapes the views read', async () => {
  const base = standin.ready.http;
  assert.ok(Number.isInteger(await getJson(`${base}/api/playercount`)));
  assert.ok(Number.isInteger(await getJson(`${base}/api/playerpeak`)));
  assert.match((await curl([`${base}/api/playeraverage`])).stdout.toString(), /^\d+\.\d$/);
  assert.deepEqual(Object.keys(await getJson(`${base}/api/event`)), ['imgUrl', 'title', 'dateText']);
  const expected = { day: [96, 15 * 60e3], week: [168, 3600e3], month: [120, 6 * 3600e3] };
  for (const [range, [points, step]] of Object.entries(expected)) {
    const chart = await getJson(`${base}/api/chart/${range}`);
    assert.equal(chart.server.length, points, range);
    assert.equal(Date.parse(chart.server[1].date) - Date.parse(chart.server[0].date), step, range);
    assert.ok(chart.connect.length > 0 && chart.connect.length <= points, range);
  }
  assert.equal((await getJson(`${base}/api/chart`)).server.length, 96);
});

test('HTTPS works with the generated CA and is refused without it', async () => {
  const { https, ca } = standin.ready;
  const trusted = await curl(['--cacert', ca, `${https}/api/status`]);
  assert.equal(trusted.code, 0, trusted.stderr);
  assert.equal(trusted.stdout.toString(), 'ok');
  const byName = await curl(['--cacert', ca, `${https.replace('127.0.0.1', 'localhost')}/api/status`]);
  assert.equal(byName.code, 0, byName.stderr);
  const untrusted = await curl([`${https}/api/status`]);
  assert.equal(untrusted.code, 60, 'curl: peer certificate cannot be authenticated');
  const manifest = await getJson(`${https}/data/latest.json`, ['--cacert', ca]);
  assert.ok(manifest.url.startsWith(`${https}/files/`));
});
