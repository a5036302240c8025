// Builds the page against a local web service, serves it like the host does and runs every
// *.spec.mjs here with node's test runner in headless Chromium.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPage } from './support/build-page.mjs';
import { startStaticServer } from './support/static-server.mjs';
import { startWebService } from './support/web-service.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const frontendDir = path.resolve(here, '../..');
const repoRoot = path.resolve(frontendDir, '..');

const service = await startWebService(repoRoot);
const outDir = mkdtempSync(path.join(os.tmpdir(), 'pallund-page-'));
let status = 1;
let site;
try {
  buildPage(frontendDir, outDir, service.http);
  site = await startStaticServer(outDir);
  const only = process.argv.slice(2);
  const specs = readdirSync(here)
    .filter((name) => name.endsWith('.spec.mjs'))
    .filter((name) => only.length === 0 || only.some((part) => name.includes(part)))
    .map((name) => path.join(here, name));
  console.log(`web service: ${service.kind} at ${service.http}; page at ${site.url}`);
  // A child process, so the test runner's summary and exit code are the suite's; this process
  // keeps serving the page meanwhile.
  const runner = spawn(process.execPath, ['--test', '--test-concurrency=1', ...specs], {
    stdio: 'inherit',
    env: { ...process.env, PALLUND_PAGE_URL: site.url, PALLUND_SERVICE_URL: service.http },
  });
  status = await new Promise((resolve) => runner.once('exit', (code) => resolve(code ?? 1)));
} finally {
  if (site) await site.close();
  await service.close();
  rmSync(outDir, { recursive: true, force: true });
}
process.exit(status);
