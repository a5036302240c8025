#!/usr/bin/env bash
# Peak resident memory of launcher-invoke download_client above an idle launcher-invoke run
# (is_client_installed: no network, no files), for packages of each size. The figure is the
# host process itself: launcher-invoke writes each event out and keeps none. Goal: <= 64 MiB.
# Usage: bench/install_memory_bench.sh [--sizes "64 256 512 1024 2048"] [--files 2000] [--runs 5]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
sizes="64 256 512 1024 2048"
files=2000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
source bench/lib_install.sh
work=$(mktemp -d "${BENCH_DIR:-/tmp}/pallund-install-memory-XXXXXX")
trap install_bench_cleanup EXIT
bench_build
setup_env

printf '%-8s %8s %12s %12s %12s %s\n' "MiB" files "idle (MiB)" "peak (MiB)" "above idle" goal
for size in $sizes; do
  start_standin "$size" "$files"
  idle=() peak=()
  # Idle and install alternate; the largest peak and the smallest idle count.
  for ((i = 0; i < runs; i++)); do
    idle+=("$(idle_rss)")
    rm -rf "$work/install"
    invoke_install "$http" "$work/install"
    peak+=("$rss")
  done
  rm -rf "$work/install"
  low=$(printf '%s\n' "${idle[@]}" | sort -n | head -1)
  high=$(printf '%s\n' "${peak[@]}" | sort -n | tail -1)
  printf '%-8s %8s %12.1f %12.1f %12.1f %s\n' "$size" "$files" "$(ratio "$low" 1024)" \
    "$(ratio "$high" 1024)" "$(ratio $((high - low)) 1024)" "<= 64"
done
echo "($runs runs per size; largest install peak against smallest idle peak)"
bench_load
