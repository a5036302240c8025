#!/usr/bin/env bash
# download_client against the standard tools and the physical limit, over HTTP and HTTPS, on the
# stand-in's package (fixed content for a size and count) served from 127.0.0.1:
#   launcher   launcher-invoke download_client (manifest, archive, SHA-256, extraction)
#   tools      curl -o pkg && openssl dgst -sha256 pkg && bsdtar -xf pkg       goal: <= 0.5 x
#   limit      fetch (curl -o /dev/null) + write (cp -r of the extracted tree: the same files and
#              bytes written again, read from the page cache)                   goal: <= 2 x
# Launcher and tools alternate, --runs times each; medians are printed.
# Usage: bench/install_bench.sh [--mb 512] [--files 2000] [--runs 5]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
mb=512
files=2000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --mb) mb=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
source bench/lib_install.sh
work=$(mktemp -d "${BENCH_DIR:-/tmp}/pallund-install-bench-XXXXXX")
trap install_bench_cleanup EXIT
bench_build
setup_env
start_standin "$mb" "$files"
echo "package: $package_bytes bytes, $files files; $runs alternating runs per side"
curl -sf -o /dev/null "$http/files/pallund-client.zip"  # the served package into the page cache

declare -A t
for scheme in http https; do
  base=$http
  [ "$scheme" = https ] && base=$https
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/install" "$work/tools-dir" "$work/copy"
    invoke_install "$base" "$work/install"
    t[$scheme.launcher]+="$wall "
    tools_install "$base" "$work/tools-dir"
    t[$scheme.tools]+="$wall "
    measure curl -sf --cacert "$ca" -o /dev/null "$base/files/pallund-client.zip"
    t[$scheme.fetch]+="$wall "
    measure cp -r "$work/tools-dir" "$work/copy"
    t[$scheme.write]+="$wall "
  done
done
rm -rf "$work/install" "$work/tools-dir" "$work/copy"

printf '\n%-6s %10s %10s %10s %10s %10s %12s %12s\n' scheme "launcher" "tools" "fetch" "write" \
  "limit" "vs tools" "vs limit"
for scheme in http https; do
  # shellcheck disable=SC2086
  l=$(bench_median ${t[$scheme.launcher]}) b=$(bench_median ${t[$scheme.tools]})
  # shellcheck disable=SC2086
  f=$(bench_median ${t[$scheme.fetch]}) w=$(bench_median ${t[$scheme.write]})
  limit=$(python3 -c "print(f'{$f + $w:.4f}')")
  printf '%-6s %9ss %9ss %9ss %9ss %9ss %12s %12s\n' "$scheme" "$l" "$b" "$f" "$w" "$limit" \
    "$(ratio "$l" "$b")" "$(ratio "$l" "$limit")"
done
echo "goals: vs tools <= 0.5, vs limit <= 2.0 (medians of $runs runs)"
bench_load
