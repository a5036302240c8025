// Traditional PKWARE entry encryption, enough to produce an entry that readers must refuse
// without a password (and that unzip -P can still open, which proves the fixture is genuine).
const TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

const crcStep = (crc, byte) => (TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8)) >>> 0;

export function encryptTraditional(payload, password, crc) {
  let k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
  const update = (byte) => {
    k0 = crcStep(k0, byte);
    k1 = (Math.imul((k1 + (k0 & 0xff)) >>> 0, 134775813) + 1) >>> 0;
    k2 = crcStep(k2, k1 >>> 24);
  };
  const keystream = () => {
    const t = (k2 | 2) & 0xffff;
    return (Math.imul(t, t ^ 1) >>> 8) & 0xff;
  };
  for (const byte of Buffer.from(password, 'utf8')) update(byte);

  // Eleven filler bytes (fixed, for reproducible fixtures) and the check byte from the CRC.
  const plain = Buffer.concat([Buffer.from('PallundSalt', 'latin1'), Buffer.from([crc >>> 24]), payload]);
  const out = Buffer.alloc(plain.length);
  for (let i = 0; i < plain.length; i++) {
    out[i] = plain[i] ^ keystream();
    update(plain[i]);
  }
  return out;
}
