import { spawnSync } from 'node:child_process';
import path from 'node:path';

// Builds the page into outDir with its service addresses pointing at the test's web service.
export function buildPage(frontendDir, outDir, serviceUrl) {
  const vite = path.join(frontendDir, 'node_modules', 'vite', 'bin', 'vite.js');
  const result = spawnSync(process.execPath, [vite, 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'], {
    cwd: frontendDir,
    stdio: 'inherit',
    env: {
      ...process.env,
      VITE_API_BASE_URL: serviceUrl + '/api',
      VITE_CLIENT_DATA_BASE_URL: serviceUrl,
      VITE_DOCS_BASE_URL: serviceUrl + '/docs',
    },
  });
  if (result.status !== 0) throw new Error('the page build failed');
}
