import { describe, expect, it } from 'vitest';
import { downloadEventEffect } from '../../../src/views/logic/downloadProgress.js';
import { verifyEventEffect } from '../../../src/views/logic/verifyProgress.js';
import {
  backgroundStyle,
  bottomAreaState,
  eventFrom,
  eventHeading,
  isEventBody,
  isPlayerCountBody,
  randomBanner,
} from '../../../src/views/logic/homeState.js';

describe('download and update events', () => {
  it.each([
    [
      'download with both counts',
      { type: 'download', downloaded: 1572864, total: 3145728, percent: 50 },
      false,
      { kind: 'progress', record: { percent: 50, text: 'Letöltés... (1.5 MB / 3.0 MB)' } },
    ],
    [
      'update wording',
      { type: 'download', downloaded: 0, total: 1048576 * 2.25, percent: 0 },
      true,
      { kind: 'progress', record: { percent: 0, text: 'Frissítés... (0.0 MB / 2.3 MB)' } },
    ],
    [
      'unknown length gives no total and an indeterminate bar',
      { type: 'download', downloaded: 12.3 * 1048576, total: null, percent: null },
      false,
      { kind: 'progress', record: { percent: null, text: 'Letöltés... (12.3 MB)' } },
    ],
    [
      'extract keeps the fraction for the bar only',
      { type: 'extract', current: 9, total: 10, percent: 99.9, file: 'a.txt' },
      true,
      { kind: 'progress', record: { percent: 99.9, text: 'Kicsomagolás... (99%)' } },
    ],
    ['done', { type: 'done', version: '1.0.0' }, false, { kind: 'finished' }],
    ['error', { type: 'error', message: 'ACCESS_DENIED' }, false, { kind: 'failed', message: 'ACCESS_DENIED' }],
    ['status', { type: 'status', message: 'fetching' }, false, { kind: 'ignore' }],
  ])('%s', (_name, payload, isUpdate, expected) => {
    expect(downloadEventEffect(payload, isUpdate)).toEqual(expected);
  });
});

describe('verification events', () => {
  const start = { text: 'Fájlok ellenőrzése...', percent: 0 };
  it.each([
    ['no payload', undefined, start, { kind: 'ignore' }],
    ['payload without type', { message: 'x' }, start, { kind: 'ignore' }],
    ['fetchchecksum leaves the start line', { type: 'status', message: 'fetchchecksum' }, start, { kind: 'ignore' }],
    ['ok', { type: 'status', message: 'ok' }, start, { kind: 'progress', record: { text: 'Kliens indítása...', percent: 100 } }],
    [
      'other status keeps the percent',
      { type: 'status', message: '12 fájl' },
      { text: 'x', percent: 40 },
      { kind: 'progress', record: { text: '12 fájl', percent: 40 } },
    ],
    ['other status without a record', { type: 'status', message: 'mismatch' }, false, { kind: 'progress', record: { text: 'mismatch', percent: 0 } }],
    [
      'progress rounds halves upward',
      { type: 'progress', checked: 1, total: 8, percent: 12.5, file: 'a', status: 'Ok' },
      start,
      { kind: 'progress', record: { text: 'Fájlok ellenőrzése... (1/8)', percent: 13 } },
    ],
    ['done ok', { type: 'done', all_ok: true, results: [] }, start, { kind: 'started', record: { text: 'Kliens indítása...', percent: 100 } }],
    ['done bad', { type: 'done', all_ok: false, results: [] }, start, { kind: 'outdated', record: { text: 'Frissítés ellenőrzése...', percent: 100 } }],
    ['error', { type: 'error', message: 'HTTP hiba: 500' }, start, { kind: 'failed', record: { text: 'Hiba: HTTP hiba: 500', percent: 100 } }],
  ])('%s', (_name, payload, current, expected) => {
    expect(verifyEventEffect(payload, current)).toEqual(expected);
  });
});

describe('bottom area', () => {
  const idle = { checkForClientUpdate: false, needClientUpdate: false, installed: false, download: false, checksumCheck: false };
  const rec = { text: 't', percent: 1 };
  it.each([
    ['a failed check wins over everything', { ...idle, checkFailed: true, checkForClientUpdate: true, installed: '1.0.0' }, 'checkFailed'],
    ['checking wins over everything', { ...idle, checkForClientUpdate: true, needClientUpdate: true, download: rec }, 'checking'],
    ['update due wins over the start button', { ...idle, needClientUpdate: true, installed: '1.0.0' }, 'update'],
    ['installed', { ...idle, installed: '1.0.0' }, 'start'],
    ['installed and verifying', { ...idle, installed: '1.0.0', checksumCheck: rec }, 'verifying'],
    ['empty version is not installed', { ...idle, installed: '' }, 'download'],
    ['downloading', { ...idle, download: rec }, 'downloading'],
    ['nothing', idle, 'download'],
  ])('%s', (_name, state, expected) => {
    expect(bottomAreaState(state)).toBe(expected);
  });
});

describe('upper area', () => {
  it('picks banners 1 to 6', () => {
    expect([0, 0.1667, 0.5, 0.99999].map((r) => randomBanner(() => r))).toEqual([1, 2, 4, 6]);
    expect(randomBanner(() => 1)).toBe(6);
  });

  it('treats only empty values as no event', () => {
    expect([null, undefined, '', 0, false].some(isEventBody)).toBe(false);
    expect(isEventBody({})).toBe(true);
  });

  it('takes an event only as an object of bounded texts', () => {
    expect([null, '', 0, false, 'text', 42, ['x']].map(eventFrom)).toEqual([null, null, null, null, null, null, null]);
    expect(eventFrom({ title: 'a'.repeat(1e6), dateText: 7, imgUrl: 'p' })).toEqual({ title: 'a'.repeat(200), dateText: '', imgUrl: 'p' });
  });

  it('takes a player count only as a number or a short text', () => {
    expect([0, 42, '42', 'sok', ''].every(isPlayerCountBody)).toBe(true);
    expect([null, {}, [], true, NaN, 'x'.repeat(33)].some(isPlayerCountBody)).toBe(false);
  });

  it('shows the event picture under "Pallund" when the date is missing', () => {
    const event = { imgUrl: 'https://x/ev.png', title: 'Verseny' };
    expect(eventHeading(event)).toBeNull();
    expect(backgroundStyle(event, 3).backgroundImage).toContain('url("https://x/ev.png")');
    expect(backgroundStyle(null, 3).backgroundImage).toContain('url("/banner/3.webp")');
  });
});
