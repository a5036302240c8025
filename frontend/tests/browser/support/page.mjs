import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { installShellDouble } from '../../support/shell-double.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../../../tests/artifacts');

export const pageUrl = process.env.PALLUND_PAGE_URL;
export const serviceUrl = process.env.PALLUND_SERVICE_URL;

// The network is closed here, so everything that would reach out is switched off.
export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// A fresh context with the shell double in place, on path of the built page. The page's console
// lines are collected in `console`.
export async function openPage(browser, { shell = {}, path: urlPath = '/' } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(installShellDouble, shell);
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => consoleLines.push({ type: 'pageerror', text: String(error) }));
  await page.goto(pageUrl + urlPath);
  return { page, context, console: consoleLines };
}

export function shellCalls(page, name) {
  return page.evaluate((n) => window.__shellDouble.calls.filter((c) => c.name === n), name);
}

export async function setFaults(faults) {
  const response = await fetch(serviceUrl + '/__control/faults', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(faults),
  });
  if (!response.ok) throw new Error('fault switch refused: ' + response.status);
}

export async function resetFaults() {
  await fetch(serviceUrl + '/__control/reset', { method: 'POST' });
}

export async function screenshot(page, name) {
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, name + '.png') });
}
