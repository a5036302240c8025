#!/usr/bin/env bash
# How verify_install_checksums scales on warm folders: the time per MiB from 64 MiB to 2 GiB (at a
# fixed 2,000 files) and per file from 200 to 20,000 tiny files, each next to 8 parallel openssl
# processes on the same set. Both columns must stay flat (no bend). Medians of BENCH_RUNS runs.
# Usage: bench/verify_scaling_bench.sh [--mib "64 256 1024 2048"] [--files "200 2000 20000"]
source "$(dirname "$0")/lib.sh"
mibs="64 256 1024 2048" counts="200 2000 20000"
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mibs=$2; shift 2 ;;
    --files) counts=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bench_build
bench_workdir
bench_serve "$work"

# row LABEL MIB FILES DIVISOR: one set, its medians, both per-unit figures and the launcher's
# step: the time per unit from the previous row to this one, what each further MiB or thousand
# files costs without the fixed start-up that the per-unit column spreads over the work.
prev_o= prev_d=
row() {
  local dir=$work/set-$2-$3 ours=() ssl=()
  bench_make_files "$dir" "$2" "$3"
  bench_openssl_lists "$dir"
  local args
  args=$(bench_verify_args "$bench_base/set-$2-$3/checksum.json" "$dir")
  "$invoke" verify_install_checksums "$args" >/dev/null
  bench_openssl_8 "$dir"
  for _ in $(seq "$bench_runs"); do
    bench_time ours "$invoke" --batch-output verify_install_checksums "$args"
    bench_time ssl bench_openssl_8 "$dir"
  done
  local o s
  o=$(bench_median "${ours[@]}") s=$(bench_median "${ssl[@]}")
  local step=-
  [ -n "$prev_o" ] && step=$(awk -v t="$o" -v p="$prev_o" -v d="$4" -v q="$prev_d" \
    'BEGIN { printf "%.3f", (t - p) * 1e3 / (d - q) }')
  printf '%-12s %9.3f %9.3f %12.3f %12.3f %8s %12s\n' "$1" "$o" "$s" \
    "$(awk -v t="$o" -v d="$4" 'BEGIN { print t * 1e3 / d }')" \
    "$(awk -v t="$s" -v d="$4" 'BEGIN { print t * 1e3 / d }')" "$(bench_ratio "$o" "$s")" "$step"
  prev_o=$o prev_d=$4
  rm -rf "$dir" "$dir".*
}

printf '%-12s %9s %9s %12s %12s %8s %12s\n' set "ours(s)" "openssl" "ours ms/MiB" "ssl ms/MiB" ratio "step ms/MiB"
for mib in $mibs; do row "${mib}M/2000" "$mib" 2000 "$mib"; done
prev_o= prev_d=
printf '%-12s %9s %9s %12s %12s %8s %12s\n' set "ours(s)" "openssl" "ours us/file" "ssl us/file" ratio "step us/file"
for count in $counts; do row "tiny/$count" 0 "$count" "$(awk -v n="$count" 'BEGIN { print n / 1e3 }')"; done
bench_load
