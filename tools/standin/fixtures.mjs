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
