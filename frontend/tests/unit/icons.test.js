import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { ICONS } from '../../src/icons.js';

const src = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src');
const PREFIXES = { 'fa-solid': 'fas', 'fa-brands': 'fab' };
// Classes that modify an icon rather than name one.
const MODIFIERS = new Set(['fa-spin', 'fa-fw', 'fa-lg', 'fa-sm', 'fa-xs', 'fa-2x', 'fa-3x']);

function sources(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) return sources(file);
    return /\.(vue|js)$/.test(entry.name) ? [file] : [];
  });
}

describe('icons', () => {
  it('holds every icon that a template or script of the page names', () => {
    const named = new Set();
    for (const file of sources(src)) {
      for (const [, style, rest] of readFileSync(file, 'utf8').matchAll(/\b(fa-solid|fa-brands)((?:\s+[\w-]+)+)/g)) {
        for (const cls of rest.trim().split(/\s+/)) {
          if (cls.startsWith('fa-') && !MODIFIERS.has(cls)) named.add(`${PREFIXES[style]} ${cls.slice(3)}`);
        }
      }
    }
    expect(named.size).toBeGreaterThan(20);
    const held = new Set(ICONS.flatMap((icon) => [icon.iconName, ...icon.icon[2].filter((a) => typeof a === 'string')].map((name) => `${icon.prefix} ${name}`)));
    expect([...named].filter((name) => !held.has(name))).toEqual([]);
  });

  it('draws an <i> that the page adds later as an SVG inside it', async () => {
    const icon = document.createElement('i');
    icon.className = 'fa-solid fa-gear me-2';
    document.body.append(icon);
    await expect.poll(() => icon.querySelector('svg')?.getAttribute('data-icon'), { timeout: 5000 }).toBe('gear');
    expect(icon.className).toContain('me-2');
    icon.remove();
  });
});
