// What the running stand-in knows and what the harness may change while it runs.
import { FIXTURE_NAMES } from './fixtures.mjs';
import { PACKAGE_NAME } from './client_package.mjs';

const REQUEST_LOG_LIMIT = 1000;

export class StandinState {
  constructor({ options, tls, clientPackage, offer, pubDate }) {
    this.options = options;
    this.tls = tls;
    this.clientPackage = clientPackage;
    this.offer = offer;
    this.pubDate = pubDate;
    this.bases = {};
    this.reset();
  }

  // Back to the state of the start: no faults, the offer and client version of the command line.
  reset() {
    this.faults = new Map();
    this.update = { version: this.options.updateVersion, signature: 'good', form: 'platforms' };
    this.clientVersion = this.options.clientVersion;
    this.requests = [];
  }

  // The fault switched on for a path, unless it is kept to the other listener.
  faultFor(pathname, scheme) {
    const fault = this.faults.get(pathname);
    return fault && (fault.scheme === undefined || fault.scheme === scheme) ? fault : undefined;
  }

  record(entry) {
    this.requests.push(entry);
    if (this.requests.length > REQUEST_LOG_LIMIT) this.requests.shift();
  }

  readyLine() {
    return {
      http: this.bases.http,
      https: this.bases.https,
      ca: this.tls.ca,
      stateDir: this.options.stateDir,
      pid: process.pid,
      clientVersion: this.clientVersion,
      packageUrl: `${this.bases.http}/files/${PACKAGE_NAME}`,
      packageSha256: this.clientPackage.sha256,
      packageBytes: this.clientPackage.size,
      updateVersion: this.update.version,
      updatePubkey: this.offer.key.pubkey,
      updatePubkeyFile: this.offer.key.pub,
      installerRecord: this.offer.recordPath,
    };
  }

  describe() {
    return {
      ...this.readyLine(),
      packagePath: this.clientPackage.path,
      packageFiles: Object.keys(this.clientPackage.checksums),
      updateSignature: this.update.signature,
      updateForm: this.update.form,
      otherPubkey: this.offer.otherKey.pubkey,
      fixtures: FIXTURE_NAMES,
      faults: Object.fromEntries(this.faults),
    };
  }
}
