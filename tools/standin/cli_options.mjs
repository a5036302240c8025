// Command-line options of the stand-in.
import path from 'node:path';
import { isValidVersion } from './update_offer.mjs';

export const USAGE = `usage: node tools/standin/server.mjs --state-dir DIR [--http-port N] [--https-port N]
  [--package-mb M] [--package-files K] [--client-version V] [--update-version V] [--update-key DIR]
  [--game-exe FILE] [--windows-installer FILE]`;

const port = (v) => {
  const n = Number(v);
  if (!Number.isInteger(n) || n < 0 || n > 65535) throw new Error(`bad port ${v}`);
  return n;
};
const positive = (v) => {
  const n = Number(v);
  if (!Number.isFinite(n) || n <= 0) throw new Error(`bad number ${v}`);
  return n;
};
const count = (v) => {
  const n = positive(v);
  if (!Number.isInteger(n) || n > 60000) throw new Error(`bad file count ${v}`);
  return n;
};
const version = (v) => {
  if (!isValidVersion(v)) throw new Error(`bad version ${v}`);
  return v;
};

const OPTIONS = {
  '--state-dir': ['stateDir', (v) => path.resolve(v)],
  '--http-port': ['httpPort', port],
  '--https-port': ['httpsPort', port],
  '--package-mb': ['packageMb', positive],
  '--package-files': ['packageFiles', count],
  '--client-version': ['clientVersion', (v) => v],
  '--update-version': ['updateVersion', version],
  '--update-key': ['updateKeyDir', (v) => path.resolve(v)],
  '--game-exe': ['gameExe', (v) => path.resolve(v)],
  '--windows-installer': ['windowsInstaller', (v) => path.resolve(v)],
};

// Gives the options, or throws with a message for the user.
export function parseOptions(argv) {
  const options = { httpPort: 0, httpsPort: 0, packageMb: 2, packageFiles: 40, clientVersion: '1.0.0', updateVersion: null, gameExe: null, windowsInstaller: null };
  for (let i = 0; i < argv.length; i++) {
    const [flag, inline] = argv[i].split(/=(.*)/s, 2);
    const option = OPTIONS[flag];
    if (!option) throw new Error(`unknown option ${argv[i]}`);
    const value = inline ?? argv[++i];
    if (value === undefined) throw new Error(`${flag} needs a value`);
    options[option[0]] = option[1](value);
  }
  if (!options.stateDir) throw new Error('--state-dir is required');
  options.updateKeyDir ??= path.join(options.stateDir, 'update-key');
  return options;
}
