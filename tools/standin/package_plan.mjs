// What goes into the sample client package: names, compression methods and sizes of its files,
// all fixed by the requested total size and file count.
import { METHOD } from './entry_codecs.mjs';
import { prng } from './sample_content.mjs';

export const GAME_EXE = 'Multi Theft Auto.exe';

// The game stand-in. The launcher writes no permissions, so the extracted file is not
// executable; `sh "Multi Theft Auto.exe" launcher` runs it as well.
export const GAME_SCRIPT = `#!/bin/sh
# Pallund game client stand-in: records how it was started, then ends.
here=$(cd "$(dirname "$0")" && pwd)
printf 'args=%s cwd=%s\\n' "$*" "$(pwd)" >> "$here/launch-record.txt"
exit 0
`;

const FIXED = [
  { name: 'MTA/core.dll', method: METHOD.deflate, kind: 'binary' },
  { name: 'MTA/cgui/images/radarset/up.png', method: METHOD.stored, kind: 'binary' },
  { name: 'MTA/config/coreconfig.xml', method: METHOD.deflate, kind: 'text', small: true },
  { name: 'MTA/data/gta_sa_diff.dat', method: METHOD.bzip2, kind: 'binary' },
  { name: 'mods/deathmatch/client.dll', method: METHOD.zstd, kind: 'binary' },
  { name: 'mods/deathmatch/resources/pallund_hud/meta.xml', method: METHOD.stored, kind: 'text', small: true },
  { name: 'mods/deathmatch/resources/pallund_hud/client.lua', method: METHOD.bzip2, kind: 'text' },
  { name: 'mods/deathmatch/resources/pallund_hud/files/logo.png', method: METHOD.zstd, kind: 'binary' },
  { name: 'MTA/locale/hu_HU/Üdvözlet a szerveren.txt', method: METHOD.deflate, kind: 'text', small: true },
];

const CYCLE = [METHOD.deflate, METHOD.zstd, METHOD.stored, METHOD.deflate, METHOD.bzip2,
  METHOD.zstd, METHOD.deflate, METHOD.stored];
const EXTENSIONS = ['dff', 'txd', 'col', 'lua'];
// bzip2 and zstd run as child processes; a few dozen entries of each keep a large package fast.
const TOOL_BLOCKS = 48;

function generated(index, count) {
  const ext = EXTENSIONS[index % EXTENSIONS.length];
  const name = `mods/deathmatch/resources/pallund_res_${String(Math.floor(index / 8)).padStart(3, '0')}`
    + `/files/asset_${String(index).padStart(4, '0')}.${ext}`;
  const stride = Math.max(1, Math.ceil(count / CYCLE.length / TOOL_BLOCKS));
  let method = CYCLE[index % CYCLE.length];
  const byTool = method === METHOD.bzip2 || method === METHOD.zstd;
  if (byTool && Math.floor(index / CYCLE.length) % stride !== 0) method = METHOD.deflate;
  return { name, method, kind: ext === 'lua' ? 'text' : 'binary' };
}

// Files in archive order, each { name, method, kind, size } or, for the game, { data }: the shell
// script above, or the bytes of a given game program (a Windows one, for the Windows build).
export function planFiles(totalBytes, fileCount, gameData = null) {
  const exe = { name: GAME_EXE, method: METHOD.deflate, data: gameData ?? Buffer.from(GAME_SCRIPT), executable: true };
  const rest = [];
  const wanted = Math.max(fileCount - 1, 0);
  for (let i = 0; rest.length < wanted; i++) {
    rest.push(i < FIXED.length ? { ...FIXED[i] } : generated(i - FIXED.length, wanted - FIXED.length));
  }
  const next = prng(fileCount);
  const weights = rest.map((f) => (f.small ? 0.02 : 0.25 + (next() % 1000) / 666));
  const sum = weights.reduce((a, b) => a + b, 0) || 1;
  const budget = Math.max(totalBytes - exe.data.length, 0);
  rest.forEach((f, i) => { f.size = Math.floor((budget * weights[i]) / sum); });
  return [exe, ...rest];
}

// Every folder that the files need, parents first, plus an empty one the game expects.
export function planFolders(files) {
  const folders = new Set();
  for (const f of files) {
    const parts = f.name.split('/');
    for (let i = 1; i < parts.length; i++) folders.add(parts.slice(0, i).join('/') + '/');
  }
  folders.add('screenshots/');
  return [...folders].sort();
}
