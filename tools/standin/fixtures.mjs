// Small archives with one fault each, for download and extraction tests. Built on first request
// and kept in memory; every archive is the same bytes on every run.
import { crc32 } from 'node:zlib';
import { METHOD } from './entry_codecs.mjs';
import { UNIX_MODE, zipToBuffer } from './zip_writer.mjs';

const text = (s) => Buffer.from(s, 'utf8');

// Names that no extraction may write outside its folder; the last three are plain after
// normalisation ("a/./b" and "a//b" both mean a/b, the later one wins).
export const HOSTILE_NAMES = ['../x', 'a/../b', '/x', '\\x', 'C:/x', 'C:x', './x', '\\\\server\\share\\x',
  'a/./b', 'a//b'];

// An entry that declares 1000 bytes and inflates to 8 MiB of zeros.
const LIAR_DATA = Buffer.alloc(8 << 20);
// More than any disk holds (1 PiB), declared by a tiny entry.
const HUGE_DECLARED = 2 ** 50;
// A name that forges a report.log entry if it is logged unescaped.
export const FORGING_NAME = '../x\n[2026-01-01 00:00:00.000 UTC] [ERROR] forged';

const BUILDERS = {
  hostile: () => [
    ...HOSTILE_NAMES.map((name) => ({ name, data: text(`entry ${name}\n`), method: METHOD.deflate })),
    { name: 'normal.txt', data: text('normal entry\n'), method: METHOD.deflate },
  ],
  encrypted: () => [
    { name: 'readme.txt', data: text('plain entry before the encrypted one\n'), method: METHOD.deflate },
    { name: 'secret.txt', data: text('titkos tartalom\n'.repeat(20)), method: METHOD.deflate, password: 'pallund' },
    { name: 'after.txt', data: text('plain entry after the encrypted one\n'), method: METHOD.stored },
  ],
  badcrc: () => {
    const bad = text('this content does not match its recorded checksum\n'.repeat(10));
    return [
      { name: 'good.txt', data: text('intact entry\n'), method: METHOD.deflate },
      { name: 'bad.txt', data: bad, method: METHOD.deflate, crc: (crc32(bad) ^ 0xdeadbeef) >>> 0 },
      { name: 'later.txt', data: text('entry after the damaged one\n'), method: METHOD.stored },
    ];
  },
  liar: () => [
    { name: 'first.txt', data: text('honest entry\n'), method: METHOD.deflate },
    { name: 'bomb.bin', data: LIAR_DATA, method: METHOD.deflate, declaredSize: 1000 },
    { name: 'after.txt', data: text('entry after the lying one\n'), method: METHOD.stored },
  ],
  short: () => [
    { name: 'first.txt', data: text('entry before the short one\n'), method: METHOD.stored },
    { name: 'short.bin', data: text('x'.repeat(21)), method: METHOD.deflate, declaredSize: 3000 },
  ],
  huge: () => [
    { name: 'small.txt', data: text('small\n'), method: METHOD.stored },
    { name: 'huge.bin', data: text('x'), method: METHOD.deflate, declaredSize: HUGE_DECLARED },
  ],
  unsupported: () => [
    { name: 'readme.txt', data: text('entry before the imploded one\n'), method: METHOD.deflate },
    { name: 'imploded.bin', data: text('x'.repeat(100)), method: 6, compressed: Buffer.from([1, 2, 3, 4]) },
    { name: 'after.txt', data: text('entry after the imploded one\n'), method: METHOD.stored },
  ],
  'bad-names': () => [
    { name: 'ok.txt', data: text('ok\n'), method: METHOD.stored },
    { name: 'bad', rawName: Buffer.from('bad\xff\xfe.txt', 'latin1'), data: text('bad\n'), method: METHOD.stored },
    { name: FORGING_NAME, data: text('forged\n'), method: METHOD.stored },
    { name: 'after.txt', data: text('after\n'), method: METHOD.stored },
  ],
  'dirs-only': () => ['MTA/', 'MTA/data/', 'mods/', 'mods/deathmatch/', 'screenshots/']
    .map((name) => ({ name, dir: true })),
  empty: null,
  symlink: () => [
    { name: 'target.txt', data: text('the link points here\n'), method: METHOD.stored },
    { name: 'link-to-target', data: text('target.txt'), method: METHOD.stored, mode: UNIX_MODE.symlink },
    { name: 'link-outside', data: text('../../outside.txt'), method: METHOD.stored, mode: UNIX_MODE.symlink },
  ],
};

export const FIXTURE_NAMES = Object.keys(BUILDERS);

const built = new Map();

// The archive bytes of fixture `name`, or undefined for an unknown name.
export function fixtureArchive(name) {
  if (!Object.hasOwn(BUILDERS, name)) return undefined;
  if (!built.has(name)) {
    const entries = BUILDERS[name];
    built.set(name, entries ? zipToBuffer(entries()) : Buffer.alloc(0));
  }
  return built.get(name);
}
