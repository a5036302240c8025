#!/usr/bin/env bash
# How download_client scales: time per MiB for packages of 64 MiB to 2 GiB (files of 256 KiB on
# average: 4 per MiB), and time per file for 200 to 20,000 files of 32 KiB each; with the file size
# fixed, both columns stay flat unless a cost grows faster than the work. The
# standard tools (curl -o && openssl dgst -sha256 && bsdtar -x) run alternately beside it, over
# HTTP from the stand-in on 127.0.0.1.
# Usage: bench/install_scaling_bench.sh [--sizes "64 256 512 1024 2048"]
#          [--counts "200 2000 20000"] [--runs 5]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
sizes="64 256 512 1024 2048"
counts="200 2000 20000"
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --counts) counts=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
source bench/lib_install.sh
work=$(mktemp -d "${BENCH_DIR:-/tmp}/pallund-install-scaling-XXXXXX")
trap install_bench_cleanup EXIT
bench_build
setup_env

# Medians of launcher and tools for a package of $1 MiB in $2 files; sets l and b (seconds).
alternate() {
  start_standin "$1" "$2"
  curl -sf -o /dev/null "$http/files/pallund-client.zip"
  local ls=() bs=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/install" "$work/tools-dir"
    invoke_install "$http" "$work/install"
    ls+=("$wall")
    tools_install "$http" "$work/tools-dir"
    bs+=("$wall")
  done
  rm -rf "$work/install" "$work/tools-dir"
  l=$(bench_median "${ls[@]}") b=$(bench_median "${bs[@]}")
}
per() { python3 -c "print(f'{float($1) * 1000 / float($2):.3f}')"; }
# The launcher's milliseconds per unit from the previous row to this one: what each further MiB
# or file costs, without the fixed start-up cost that the per-unit column spreads over the work.
step() { [ -z "$3" ] && echo - || python3 -c "print(f'{(float($1) - float($3)) * 1000 / ($2 - $4):.3f}')"; }

printf '%-8s %8s %10s %10s %14s %14s %8s %12s\n' MiB files launcher tools "ms/MiB ours" "ms/MiB tools" ratio "step ms/MiB"
prev_l= prev_n=
for size in $sizes; do
  alternate "$size" $((size * 4))
  printf '%-8s %8s %9ss %9ss %14s %14s %8s %12s\n' "$size" $((size * 4)) "$l" "$b" "$(per "$l" "$size")" \
    "$(per "$b" "$size")" "$(ratio "$l" "$b")" "$(step "$l" "$size" "$prev_l" "$prev_n")"
  prev_l=$l prev_n=$size
done
echo
printf '%-8s %8s %10s %10s %14s %14s %8s %12s\n' MiB files launcher tools "ms/file ours" "ms/file tools" ratio "step ms/file"
prev_l= prev_n=
for count in $counts; do
  size=$(python3 -c "print(max(1, round($count * 32 / 1024, 3)))")
  alternate "$size" "$count"
  printf '%-8s %8s %9ss %9ss %14s %14s %8s %12s\n' "$size" "$count" "$l" "$b" "$(per "$l" "$count")" \
    "$(per "$b" "$count")" "$(ratio "$l" "$b")" "$(step "$l" "$count" "$prev_l" "$prev_n")"
  prev_l=$l prev_n=$count
done
echo "(medians of $runs alternating runs per row)"
bench_load
