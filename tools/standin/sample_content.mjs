// Deterministic file contents for the sample client package. Contents are cut from two
// seeded pools (word text and sparse binary) so that hundreds of megabytes come out fast and
// still compress roughly like real game files.
const POOL_SIZE = 1 << 18;

export function prng(seed) {
  let state = (seed ^ 0x9e3779b9) >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state;
  };
}

const WORDS = ('local function end if then else return vehicle player setElementData '
  + 'getElementPosition triggerServerEvent addEventHandler onClientRender dxDrawText '
  + 'pallund szerver játékos jármű <meta> <script src="client.lua" type="client"/> '
  + 'true false nil 0 1 255 1024 x y z rotation model texture').split(' ');

function textPool() {
  const next = prng(7);
  const pool = Buffer.alloc(POOL_SIZE);
  let at = 0;
  while (at < POOL_SIZE) {
    const word = Buffer.from(WORDS[next() % WORDS.length] + (next() % 9 === 0 ? '\n' : ' '));
    at += word.copy(pool, at);
  }
  return pool;
}

function binaryPool() {
  const next = prng(11);
  const pool = Buffer.alloc(POOL_SIZE);
  for (let at = 0; at < POOL_SIZE; at += 4) {
    // About half of the words stay zero: the kind of slack that model and texture files carry.
    if (next() & 1) pool.writeUInt32LE(next(), at);
  }
  return pool;
}

const POOLS = { text: textPool(), binary: binaryPool() };

// The content of one file: `size` bytes, fixed by `seed` and `kind` ("text" or "binary").
export function sampleBytes(seed, kind, size) {
  const pool = POOLS[kind];
  const next = prng(seed + 1);
  const out = Buffer.allocUnsafe(size);
  let at = 0;
  while (at < size) {
    const length = Math.min(size - at, 256 + (next() % 8192));
    const from = next() % (POOL_SIZE - length);
    pool.copy(out, at, from, from + length);
    // A few bytes of the file's own keep equal slices of different files apart.
    if (length >= 4) out.writeUInt32LE(next(), at);
    at += length;
  }
  return out;
}
