// A small zip writer: local headers, central directory and end record, written through a sink
// ({ write(buffer) }) so that large packages stream to disk entry by entry.
import { crc32 } from 'node:zlib';
import { compress, VERSION_NEEDED } from './entry_codecs.mjs';
import { encryptTraditional } from './zip_crypto.mjs';

const UNIX_HOST = 3;
const MADE_BY = (UNIX_HOST << 8) | 63;
const FLAG_ENCRYPTED = 0x0001;
const FLAG_UTF8 = 0x0800;
// Fixed time stamp (2026-01-01 12:00:00) keeps archives byte-identical between runs.
const DOS_DATE = ((2026 - 1980) << 9) | (1 << 5) | 1;
const DOS_TIME = 12 << 11;
const LIMIT_32 = 0xffffffff;
const ZIP64_EXTRA = 0x0001;
const ZIP64_NEEDED = 45;

// A declared size beyond 32 bits goes into a Zip64 extra field, the header fields saying 0xffffffff.
function zip64Extra(size) {
  if (size < LIMIT_32) return Buffer.alloc(0);
  const extra = Buffer.alloc(12);
  extra.writeUInt16LE(ZIP64_EXTRA, 0);
  extra.writeUInt16LE(8, 2);
  extra.writeBigUInt64LE(BigInt(size), 4);
  return extra;
}

export const UNIX_MODE = Object.freeze({
  file: 0o100644,
  executable: 0o100755,
  directory: 0o040755,
  symlink: 0o120777,
});

function header(size) {
  const buffer = Buffer.alloc(size);
  let at = 0;
  const put = {
    u16(value) { buffer.writeUInt16LE(value, at); at += 2; return put; },
    u32(value) { buffer.writeUInt32LE(value >>> 0, at); at += 4; return put; },
  };
  return { buffer, put };
}

export class ZipWriter {
  constructor(sink) {
    this.sink = sink;
    this.offset = 0;
    this.central = [];
  }

  #emit(buffer) {
    this.sink.write(buffer);
    this.offset += buffer.length;
    if (this.offset > LIMIT_32) throw new Error('archive larger than 4 GiB needs zip64');
  }

  // entry: { name, data, method, dir, mode, crc (stored value override), password,
  //         compressed (the data already compressed with `method`), rawName (the name's bytes as
  //         stored), declaredSize (the uncompressed size recorded, whatever the data is) }
  add(entry) {
    const name = entry.rawName ?? Buffer.from(entry.name, 'utf8');
    const raw = entry.dir ? Buffer.alloc(0) : entry.data;
    const method = entry.dir ? 0 : entry.method ?? 0;
    const crc = entry.crc ?? crc32(raw);
    let payload = entry.compressed ?? compress(method, raw);
    let flags = FLAG_UTF8;
    if (entry.password !== undefined) {
      payload = encryptTraditional(payload, entry.password, crc);
      flags |= FLAG_ENCRYPTED;
    }
    const rawSize = entry.declaredSize ?? raw.length;
    const extra = zip64Extra(rawSize);
    const sizeField = extra.length ? LIMIT_32 : rawSize;
    const needed = Math.max(entry.dir ? 20 : VERSION_NEEDED[method] ?? 20, flags & FLAG_ENCRYPTED ? 20 : 10,
      extra.length ? ZIP64_NEEDED : 0);
    const mode = entry.mode ?? (entry.dir ? UNIX_MODE.directory : UNIX_MODE.file);
    const external = ((mode << 16) | (entry.dir ? 0x10 : 0)) >>> 0;
    const common = { needed, flags, method, crc, size: payload.length, rawSize: sizeField, name, extra };

    const local = header(30);
    local.put.u32(0x04034b50).u16(needed).u16(flags).u16(method).u16(DOS_TIME).u16(DOS_DATE)
      .u32(crc).u32(payload.length).u32(sizeField).u16(name.length).u16(extra.length);
    this.central.push({ ...common, external, localOffset: this.offset });
    this.#emit(local.buffer);
    this.#emit(name);
    this.#emit(extra);
    this.#emit(payload);
    return { compressedSize: payload.length };
  }

  finish() {
    const start = this.offset;
    for (const e of this.central) {
      const record = header(46);
      record.put.u32(0x02014b50).u16(MADE_BY).u16(e.needed).u16(e.flags).u16(e.method)
        .u16(DOS_TIME).u16(DOS_DATE).u32(e.crc).u32(e.size).u32(e.rawSize).u16(e.name.length)
        .u16(e.extra.length).u16(0).u16(0).u16(0).u32(e.external).u32(e.localOffset);
      this.#emit(record.buffer);
      this.#emit(e.name);
      this.#emit(e.extra);
    }
    const end = header(22);
    end.put.u32(0x06054b50).u16(0).u16(0).u16(this.central.length).u16(this.central.length)
      .u32(this.offset - start).u32(start).u16(0);
    if (this.central.length > 0xffff) throw new Error('more than 65535 entries needs zip64');
    this.#emit(end.buffer);
  }
}

// Builds a whole (small) archive in memory.
export function zipToBuffer(entries) {
  const parts = [];
  const writer = new ZipWriter({ write: (b) => parts.push(b) });
  for (const entry of entries) writer.add(entry);
  writer.finish();
  return Buffer.concat(parts);
}
