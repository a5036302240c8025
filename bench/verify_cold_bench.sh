#!/usr/bin/env bash
# verify_install_checksums on a cold install folder (its files dropped from the page cache with
# posix_fadvise DONTNEED before every run, see bench_evict) against 8 parallel `openssl dgst
# -sha256` (largest first) and `sha256sum -c`, each on the same cold files. Goal: <= 1.0 x openssl.
# Usage: bench/verify_cold_bench.sh [--mib 2048] [--files 5000]
source "$(dirname "$0")/lib.sh"
mib=2048 files=5000
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mib=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bench_build
bench_workdir
bench_serve "$work"
dir=$work/set
bench_make_files "$dir" "$mib" "$files"
bench_openssl_lists "$dir"
args=$(bench_verify_args "$bench_base/set/checksum.json" "$dir")
cold() { bench_evict "$dir"; bench_time "$@"; }
ours=() ssl=() sums=() cats=()
for _ in $(seq "$bench_runs"); do
  cold ours "$invoke" --batch-output verify_install_checksums "$args"
  cold ssl bench_openssl_8 "$dir"
  cold sums bench_sha256sum "$dir"
done
o=$(bench_median "${ours[@]}") s=$(bench_median "${ssl[@]}") c=$(bench_median "${sums[@]}")
printf 'cold %s MiB / %s files: ours %.3f s, 8 openssl %.3f s, sha256sum -c %.3f s\n' "$mib" "$files" "$o" "$s" "$c"
printf 'ratio ours/openssl %s (goal <= 1.0), ours/sha256sum %s\n' "$(bench_ratio "$o" "$s")" "$(bench_ratio "$o" "$c")"
echo "runs ours: ${ours[*]} | openssl: ${ssl[*]} | sha256sum: ${sums[*]}"
bench_load
