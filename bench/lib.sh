# Shared helpers of the benchmarks (sourced): the build of launcher-invoke, a work folder removed
# on exit, generated file sets, a small file server, timing, medians and ratios.
# Environment: BENCH_BUILD (build folder, default build-bench) or BENCH_INVOKE, BENCH_DIR (where data goes,
# default /tmp), BENCH_RUNS (alternating runs per side, default 5, at least 5 for a figure).

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bench_repo=$(pwd)
bench_runs=${BENCH_RUNS:-5}
bench_pids=()

# Sets `invoke`; BENCH_INVOKE names a launcher-invoke built elsewhere instead. An automation build,
# so that PALLUND_CA_FILE lets it trust the stand-in over HTTPS. The measured runs pass
# --batch-output: a write for each of tens of thousands of event lines is the tool's own cost.
bench_build() {
  invoke=${BENCH_INVOKE:-}
  [ -n "$invoke" ] && return
  local build=${BENCH_BUILD:-$bench_repo/build-bench}
  cmake -S "$bench_repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DPALLUND_BUILD_FRONTEND=OFF -DPALLUND_AUTOMATION=ON >/dev/null
  ninja -C "$build" launcher-invoke >/dev/null
  invoke=$build/tools/launcher-invoke
}

bench_cleanup() {
  local pid
  for pid in "${bench_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${bench_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${work:-}" ] && rm -rf "$work"
}

# A fresh work folder with its own home for the launcher and a `wine` that runs the game script.
bench_workdir() {
  work=$(mktemp -d "${BENCH_DIR:-/tmp}/pallund-bench-XXXXXX")
  trap bench_cleanup EXIT
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
  export PROGRAMDATA=$work/programdata TMPDIR=$work/tmp
  mkdir -p "$HOME" "$TMPDIR" "$PROGRAMDATA" "$work/bin"
  printf '#!/bin/sh\nexit 0\n' >"$work/bin/wine"
  chmod +x "$work/bin/wine"
  export PATH=$work/bin:$PATH
}

# bench_make_files DIR MIB FILES [SEED]: a game-like install folder from a fixed seed. A few large
# files carry most of the bytes (four of them 57 %), the rest spread unevenly; with MIB 0 every file
# is tiny (16 B to 4 KiB). Writes DIR/checksum.json, DIR.sums (sha256sum -c form) and DIR.sizes.
bench_make_files() {
  python3 - "$@" <<'EOF'
import hashlib, json, os, random, sys
root, mib, count = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1234)
total = int(mib * 1024 * 1024)
if total == 0:
    sizes = [rng.randint(16, 4096) for _ in range(count)]
else:
    big = min(4, max(count // 50, 1))
    weights = [rng.lognormvariate(0, 1.2) for _ in range(count - big)]
    rest = total * (0.43 if count > big else 0)
    sizes = [int(total * (1 - 0.43 if count > big else 1) / big)] * big
    sizes += [int(rest * w / sum(weights)) for w in weights]
    rng.shuffle(sizes)
pool = rng.randbytes(8 << 20)
sums, listing = {}, []
os.makedirs(root, exist_ok=True)
for index, size in enumerate(sizes):
    name = 'Multi Theft Auto.exe' if index == 0 else f'mods/res_{index // 64:03d}/file_{index:05d}.dat'
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    digest = hashlib.sha256()
    with open(path, 'wb') as out:
        head = index.to_bytes(8, 'little')
        out.write(head[:size]); digest.update(head[:size])
        written, offset = len(head[:size]), (index * 7919) % len(pool)
        while written < size:
            piece = pool[offset:offset + min(size - written, len(pool) - offset)]
            out.write(piece); digest.update(piece)
            written += len(piece); offset = 0
    sums[name] = digest.hexdigest()
    listing.append((size, path))
with open(os.path.join(root, 'checksum.json'), 'w') as out:
    json.dump(sums, out)
with open(root + '.sums', 'w') as out:
    out.writelines(f'{d}  {n}\n' for n, d in sums.items())
with open(root + '.sizes', 'w') as out:
    out.writelines(f'{s}\t{p}\n' for s, p in sorted(listing, reverse=True))
EOF
}

# bench_openssl_lists DIR: eight lists (DIR.list0..7, NUL-separated) of the files largest first,
# each file given to the list with the fewest bytes so far: the strongest plan for 8 processes.
bench_openssl_lists() {
  python3 - "$1" <<'EOF'
import sys
root = sys.argv[1]
lists, loads = [[] for _ in range(8)], [0] * 8
for line in open(root + '.sizes'):
    size, path = line.rstrip('\n').split('\t', 1)
    i = loads.index(min(loads)); lists[i].append(path); loads[i] += int(size)
for i, paths in enumerate(lists):
    with open(f'{root}.list{i}', 'wb') as out:
        out.write(b''.join(p.encode() + b'\0' for p in paths))
EOF
}

bench_openssl_8() {
  local root=$1 i pids=()
  for i in 0 1 2 3 4 5 6 7; do
    [ -s "$root.list$i" ] || continue
    xargs -0 openssl dgst -sha256 <"$root.list$i" >/dev/null &
    pids+=($!)
  done
  wait "${pids[@]}"
}

bench_sha256sum() { (cd "$1" && sha256sum -c --quiet "$1.sums"); }

# Drops the files of DIR from the page cache (posix_fadvise DONTNEED after a sync), so only this
# benchmark's own files turn cold and nobody else's cache is touched.
bench_evict() {
  sync
  python3 - "$1" <<'EOF'
import os, sys
for base, _, names in os.walk(sys.argv[1]):
    for name in names:
        fd = os.open(os.path.join(base, name), os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
EOF
}

# bench_serve DIR: serves DIR over HTTP on 127.0.0.1 (a free port); sets bench_base.
bench_serve() {
  mkfifo "$work/serve-ready"
  python3 - "$1" >"$work/serve-ready" 2>/dev/null <<'EOF' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
EOF
  bench_pids+=($!)
  local port
  read -r port <"$work/serve-ready"
  rm -f "$work/serve-ready"
  bench_base=http://127.0.0.1:$port
}

# bench_time VAR CMD...: seconds of wall time of CMD (its output discarded) appended to array VAR.
bench_time() {
  local -n into=$1
  shift
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  end=$(date +%s%N)
  into+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')")
}

# bench_rss CMD...: runs CMD under GNU time; prints its peak resident KiB (CMD's own, not a tool's).
bench_rss() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  tail -n1 "$work/rss"
}

bench_median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
bench_load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"; }

bench_verify_args() {
  printf '{"checksumJsonUrl":"%s","installPath":"%s","eventName":"client:checksum_progress"}' \
    "$1" "$2"
}
