#!/usr/bin/env bash
# Side-by-side figures of the client commands against the usual command-line tools, on a generated
# package served by the local stand-in over 127.0.0.1:
#   download_client              vs  curl -o pkg && sha256sum pkg && bsdtar -xf pkg   (goal <= 0.8)
#   verify_install_checksums     vs  sha256sum -c of the same list                    (goal <= 0.5)
#   peak memory of the download  vs  an idle launcher-invoke run                      (goal <= +64 MiB)
# Usage: bench/client_bench.sh [--package-mb 512] [--package-files 2000]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
mb=512
files=2000
while [ $# -gt 0 ]; do
  case "$1" in
    --package-mb) mb=$2; shift 2 ;;
    --package-files) files=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

build=${BENCH_BUILD:-$repo/build-bench}
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
ninja -C "$build" launcher-invoke >/dev/null
invoke=$build/tools/launcher-invoke

work=$(mktemp -d "${BENCH_DIR:-/tmp}/pallund-bench-XXXXXX")
standin_pid=
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/ready"
node tools/standin/server.mjs --state-dir "$work/standin" --package-mb "$mb" --package-files "$files" \
  >"$work/ready" </dev/null &
standin_pid=$!
read -r ready <"$work/ready"
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$ready" "$1"; }
base=$(field http)
package_url=$(field packageUrl)
echo "package: $(field packageBytes) bytes, $files files, served from $base"

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export PROGRAMDATA=$work/programdata TMPDIR=$work/tmp
mkdir -p "$HOME" "$TMPDIR" "$PROGRAMDATA"

# Seconds of wall time and peak resident KiB of one command, from GNU time.
measure() {
  local log=$work/time.log
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || true
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$log")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}
ratio() { python3 -c "print(f'{float($1)/float($2):.3f}')"; }

curl -s -o /dev/null "$package_url"  # both sides read the served package from the page cache

measure bash -c "curl -s -o '$work/pkg.zip' '$package_url' && sha256sum '$work/pkg.zip' && mkdir -p '$work/tools-dir' && bsdtar -xf '$work/pkg.zip' -C '$work/tools-dir'"
pipeline_wall=$wall
rm -f "$work/pkg.zip"

measure "$invoke" download_client "{\"manifestUrl\":\"$base/data/latest.json\",\"targetDir\":\"$work/install\",\"eventName\":\"client:progress\"}"
download_wall=$wall
download_rss=$rss
[ -f "$work/install/version.json" ] || { echo "download_client did not finish" >&2; exit 1; }

measure "$invoke" is_client_installed "{\"clientDir\":\"$work/none\"}"
idle_rss=$rss

curl -s "$base/data/checksum.json" | python3 -c '
import json, sys
for name, digest in json.load(sys.stdin).items():
    print(f"{digest.strip().lower()}  {name}")' >"$work/sums.txt"
measure bash -c "cd '$work/install' && sha256sum -c --quiet '$work/sums.txt'"
sums_wall=$wall
measure "$invoke" verify_install_checksums "{\"checksumJsonUrl\":\"$base/data/checksum.json\",\"installPath\":\"$work/install\",\"eventName\":\"client:checksum_progress\"}"
verify_wall=$wall

printf '%-28s %10s %10s %8s %s\n' "" "ours (s)" "tools (s)" "ratio" "goal"
printf '%-28s %10s %10s %8s %s\n' download_client "$download_wall" "$pipeline_wall" "$(ratio "$download_wall" "$pipeline_wall")" "<= 0.8"
printf '%-28s %10s %10s %8s %s\n' verify_install_checksums "$verify_wall" "$sums_wall" "$(ratio "$verify_wall" "$sums_wall")" "<= 0.5"
extra=$(( (download_rss - idle_rss) / 1024 ))
printf 'peak memory: download %d MiB, idle %d MiB, difference %d MiB (goal <= 64)\n' \
  $((download_rss / 1024)) $((idle_rss / 1024)) "$extra"
