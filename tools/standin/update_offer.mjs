// The launcher's update offer: test key pairs, the installer stand-in for an offered version and
// its minisign signatures. Signatures are prehashed (minisign's default) unless "legacy" is asked.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export const SIGNATURE_KINDS = ['good', 'legacy', 'bad', 'otherkey'];
const VERSION_PATTERN = /^[0-9A-Za-z][0-9A-Za-z.+-]{0,63}$/;

const minisign = (args) => execFileSync('minisign', args, { stdio: ['ignore', 'ignore', 'pipe'] });

function ensureKeyPair(dir) {
  fs.mkdirSync(dir, { recursive: true });
  const pub = path.join(dir, 'minisign.pub');
  const key = path.join(dir, 'minisign.key');
  if (!fs.existsSync(pub) || !fs.existsSync(key)) minisign(['-G', '-f', '-W', '-p', pub, '-s', key]);
  return { pub, key, pubkey: fs.readFileSync(pub).toString('base64') };
}

const shellQuote = (text) => `'${text.replaceAll("'", "'\\''")}'`;

function installerScript(version, recordPath) {
  return `#!/bin/sh
# Pallund launcher installer stand-in: records that it ran, then ends.
printf 'version=%s args=%s cwd=%s\\n' ${shellQuote(version)} "$*" "$(pwd)" >> ${shellQuote(recordPath)}
exit 0
`;
}

export function isValidVersion(version) {
  return typeof version === 'string' && VERSION_PATTERN.test(version);
}

export class UpdateOffer {
  constructor(stateDir, keyDir) {
    this.stateDir = stateDir;
    this.updatesDir = path.join(stateDir, 'updates');
    this.recordPath = path.join(stateDir, 'installer-record.txt');
    fs.mkdirSync(this.updatesDir, { recursive: true });
    this.key = ensureKeyPair(keyDir);
    this.otherKey = ensureKeyPair(path.join(keyDir, 'other'));
    this.signatures = new Map();
  }

  packageName(version) {
    return `pallund-launcher-${version}-installer.sh`;
  }

  // Writes the installer for `version` (once) and gives its path.
  packagePath(version) {
    const file = path.join(this.updatesDir, this.packageName(version));
    const script = installerScript(version, this.recordPath);
    if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== script) {
      fs.writeFileSync(file, script, { mode: 0o755 });
    }
    return file;
  }

  // The base64 text of the .minisig file for the installer of `version`, as `kind` asks.
  signature(version, kind) {
    const cacheKey = `${version}/${kind}`;
    if (!this.signatures.has(cacheKey)) {
      const file = this.packagePath(version);
      let signed = file;
      if (kind === 'bad') {
        signed = `${file}.tampered`;
        fs.writeFileSync(signed, `${fs.readFileSync(file, 'utf8')}echo tampered\n`);
      }
      const sig = `${file}.${kind}.minisig`;
      const key = kind === 'otherkey' ? this.otherKey.key : this.key.key;
      minisign(['-S', ...(kind === 'legacy' ? ['-l'] : []), '-s', key, '-m', signed, '-x', sig,
        '-t', `pallund-launcher ${version}`]);
      this.signatures.set(cacheKey, fs.readFileSync(sig).toString('base64'));
    }
    return this.signatures.get(cacheKey);
  }

  manifest(base, version, kind, pubDate) {
    const entry = { url: `${base}/updates/${this.packageName(version)}`, signature: this.signature(version, kind) };
    return {
      version,
      notes: `Pallund Launcher ${version}: hibajavítások és gyorsabb kliensellenőrzés.`,
      pub_date: pubDate,
      platforms: { 'linux-x86_64': entry, 'windows-x86_64': entry },
    };
  }
}
