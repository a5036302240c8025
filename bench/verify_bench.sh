#!/usr/bin/env bash
# verify_install_checksums on warm (cached) install folders against 8 parallel `openssl dgst
# -sha256` (largest files first, spread evenly over the 8) and `sha256sum -c`, plus the launcher's
# peak resident memory above an idle launcher-invoke. Goals: <= 1.0 x openssl on every set,
# <= 0.5 x sha256sum on the tiny files, <= 64 MiB above idle.
# Usage: bench/verify_bench.sh [--sets "512:2000 2048:5000 0:20000"]   (MIB:FILES; MIB 0 = tiny)
# A quick run: BENCH_RUNS=5 bench/verify_bench.sh --sets "64:200 0:2000"
# BENCH_BEFORE=path/to/an/older/launcher-invoke adds its figures as a column, alternating too.
source "$(dirname "$0")/lib.sh"
sets="512:2000 2048:5000 0:20000"
while [ $# -gt 0 ]; do
  case "$1" in
    --sets) sets=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bench_build
bench_workdir
bench_serve "$work"
idle=$(bench_rss "$invoke" is_client_installed "{\"clientDir\":\"$work/none\"}")

printf '%-14s %9s %9s %9s %8s %8s %10s\n' set "ours(s)" "openssl" "sha256sum" "/openssl" "/sha256" "RSS+MiB"
for set in $sets; do
  mib=${set%%:*} files=${set##*:}
  dir=$work/set-$mib-$files
  bench_make_files "$dir" "$mib" "$files"
  bench_openssl_lists "$dir"
  args=$(bench_verify_args "$bench_base/set-$mib-$files/checksum.json" "$dir")
  # One untimed round brings everything into the page cache.
  "$invoke" verify_install_checksums "$args" >/dev/null
  bench_openssl_8 "$dir"
  bench_sha256sum "$dir"
  ours=() ssl=() sums=() before=()
  for _ in $(seq "$bench_runs"); do
    bench_time ours "$invoke" --batch-output verify_install_checksums "$args"
    [ -z "${BENCH_BEFORE:-}" ] || bench_time before "$BENCH_BEFORE" verify_install_checksums "$args"
    bench_time ssl bench_openssl_8 "$dir"
    bench_time sums bench_sha256sum "$dir"
  done
  rss=$(bench_rss "$invoke" --batch-output verify_install_checksums "$args")
  o=$(bench_median "${ours[@]}") s=$(bench_median "${ssl[@]}") c=$(bench_median "${sums[@]}")
  label=$([ "$mib" = 0 ] && echo "tiny/$files" || echo "${mib}M/$files")
  printf '%-14s %9.3f %9.3f %9.3f %8s %8s %10d\n' "$label" "$o" "$s" "$c" "$(bench_ratio "$o" "$s")" \
    "$(bench_ratio "$o" "$c")" $(((rss - idle) / 1024))
  echo "  runs ours: ${ours[*]} | openssl: ${ssl[*]} | sha256sum: ${sums[*]}"
  if [ -n "${BENCH_BEFORE:-}" ]; then
    b=$(bench_median "${before[@]}")
    printf '  before: %.3f s (/openssl %s, /sha256 %s), peak RSS +%d MiB; runs: %s\n' "$b" \
      "$(bench_ratio "$b" "$s")" "$(bench_ratio "$b" "$c")" \
      $((($(bench_rss "$BENCH_BEFORE" verify_install_checksums "$args") - idle) / 1024)) "${before[*]}"
  fi
  rm -rf "$dir" "$dir".*
done
echo "goals: /openssl <= 1.0 on every set, /sha256 <= 0.5 on tiny files, RSS+ <= 64 MiB (idle $((idle / 1024)) MiB)"
bench_load
