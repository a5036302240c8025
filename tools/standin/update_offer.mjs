// The launcher's update offer: test key pairs, the installer stand-in for an offered version and
// its minisign signatures. Signatures are prehashed (minisign's default) unless "legacy" is asked.
// With a Windows installer given, the Windows entry names a copy of it instead of the script.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export const SIGNATURE_KINDS = ['good', 'legacy', 'bad', 'otherkey'];
export const MANIFEST_FORMS = ['platforms', 'flat'];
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
  constructor(stateDir, keyDir, windowsInstaller = null) {
    this.stateDir = stateDir;
    this.windowsInstaller = windowsInstaller;
    this.updatesDir = path.join(stateDir, 'updates');
    this.recordPath = path.join(stateDir, 'installer-record.txt');
    fs.mkdirSync(this.updatesDir, { recursive: true });
    this.key = ensureKeyPair(keyDir);
    this.otherKey = ensureKeyPair(path.join(keyDir, 'other'));
    this.signatures = new Map();
  }

  // `windows`: the Windows installer's name, where one was given.
  packageName(version, windows = false) {
    return windows && this.windowsInstaller
      ? `pallund-launcher-${version}-setup.exe`
      : `pallund-launcher-${version}-installer.sh`;
  }

  // Writes the installer for `version` (once) and gives its path.
  packagePath(version, windows = false) {
    const file = path.join(this.updatesDir, this.packageName(version, windows));
    const content = windows && this.windowsInstaller
      ? fs.readFileSync(this.windowsInstaller)
      : Buffer.from(installerScript(version, this.recordPath));
    if (!fs.existsSync(file) || !fs.readFileSync(file).equals(content)) {
      // Through a private name: another stand-in on this state folder may be reading it.
      const partial = `${file}.${process.pid}.partial`;
      fs.writeFileSync(partial, content, { mode: 0o755 });
      fs.renameSync(partial, file);
    }
    return file;
  }

  // The base64 text of the .minisig file for the installer of `version`, as `kind` asks.
  signature(version, kind, windows = false) {
    const cacheKey = `${this.packageName(version, windows)}/${kind}`;
    if (!this.signatures.has(cacheKey)) {
      const file = this.packagePath(version, windows);
      const own = `${file}.${process.pid}`;
      let signed = file;
      if (kind === 'bad') {
        signed = `${own}.tampered`;
        fs.writeFileSync(signed, Buffer.concat([fs.readFileSync(file), Buffer.from('echo tampered\n')]));
      }
      const sig = `${own}.${kind}.minisig`;
      const key = kind === 'otherkey' ? this.otherKey.key : this.key.key;
      try {
        minisign(['-S', ...(kind === 'legacy' ? ['-l'] : []), '-s', key, '-m', signed, '-x', sig,
          '-t', `pallund-launcher ${version}`]);
        this.signatures.set(cacheKey, fs.readFileSync(sig).toString('base64'));
      } finally {
        fs.rmSync(sig, { force: true });
        if (signed !== file) fs.rmSync(signed, { force: true });
      }
    }
    return this.signatures.get(cacheKey);
  }

  // form "platforms" names the package per target system; "flat" puts url and signature at the top.
  manifest(base, { version, signature, form }, pubDate) {
    const entry = (windows) => ({
      url: `${base}/updates/${this.packageName(version, windows)}`,
      signature: this.signature(version, signature, windows),
    });
    const head = {
      version,
      notes: `Pallund Launcher ${version}: hibajavítások és gyorsabb kliensellenőrzés.`,
      pub_date: pubDate,
    };
    if (form === 'flat') return { ...head, ...entry(false) };
    return { ...head, platforms: { 'linux-x86_64': entry(false), 'windows-x86_64': entry(true) } };
  }
}
