// A test certificate authority and a server certificate for 127.0.0.1 and localhost, made with
// the openssl command and kept in the state folder, so clients can trust the CA file.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const openssl = (args, cwd) => execFileSync('openssl', args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });

const SERVER_EXTENSIONS = [
  'basicConstraints=critical,CA:FALSE',
  'keyUsage=critical,digitalSignature,keyEncipherment',
  'extendedKeyUsage=serverAuth',
  'subjectAltName=IP:127.0.0.1,DNS:localhost',
  'subjectKeyIdentifier=hash',
  'authorityKeyIdentifier=keyid',
].join('\n');

function generate(dir) {
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  openssl(['req', '-x509', ...ec, '-keyout', 'ca.key.tmp', '-out', 'ca.pem.tmp', '-days', '3650',
    '-subj', '/O=Pallund Test/CN=Pallund Test CA',
    '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], dir);
  openssl(['req', ...ec, '-keyout', 'server.key.tmp', '-out', 'server.csr.tmp',
    '-subj', '/O=Pallund Test/CN=127.0.0.1'], dir);
  fs.writeFileSync(path.join(dir, 'server.ext.tmp'), SERVER_EXTENSIONS);
  openssl(['x509', '-req', '-in', 'server.csr.tmp', '-CA', 'ca.pem.tmp', '-CAkey', 'ca.key.tmp',
    '-set_serial', `0x${Date.now().toString(16)}`, '-days', '825', '-extfile', 'server.ext.tmp',
    '-out', 'server.pem.tmp'], dir);
  for (const name of ['server.csr.tmp', 'server.ext.tmp']) fs.rmSync(path.join(dir, name));
  // The CA file goes last: its presence tells a later start that the set is complete.
  for (const name of ['ca.key', 'server.key', 'server.pem', 'ca.pem']) {
    fs.renameSync(path.join(dir, `${name}.tmp`), path.join(dir, name));
  }
}

// Gives { ca, key, cert } paths; reuses files already in the state folder.
export function ensureTlsFiles(dir) {
  const files = {
    ca: path.join(dir, 'ca.pem'),
    key: path.join(dir, 'server.key'),
    cert: path.join(dir, 'server.pem'),
  };
  if (!Object.values(files).every((f) => fs.existsSync(f))) generate(dir);
  return files;
}
