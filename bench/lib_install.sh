# Shared helpers of the install benchmarks (sourced, not run). The caller sets `repo` and `work`
# (a scratch folder under /tmp or $BENCH_DIR) and calls install_bench_cleanup from its EXIT trap.

# The build, medians and the load line are the shared ones of bench/lib.sh.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

standin_pid=
# Starts a stand-in serving a package of $1 MiB in $2 files (its content is fixed by the size and
# the count: the stand-in's own seeded generator) and sets http, https, ca, package_bytes.
start_standin() {
  stop_standin
  local state=$work/standin-$1-$2
  rm -f "$work/ready"
  mkfifo "$work/ready"
  node "$repo/tools/standin/server.mjs" --state-dir "$state" --package-mb "$1" --package-files "$2" \
    >"$work/ready" </dev/null &
  standin_pid=$!
  local ready
  read -r ready <"$work/ready"
  http=$(ready_field "$ready" http)
  https=$(ready_field "$ready" https)
  ca=$(ready_field "$ready" ca)
  package_bytes=$(ready_field "$ready" packageBytes)
}
ready_field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }

# Stops the stand-in and waits for it, and removes its generated package.
stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=
  fi
  rm -rf "$work"/standin-*
}

install_bench_cleanup() {
  stop_standin
  rm -rf "$work"
}

# Runs a command; sets `wall` (seconds) and `rss` (peak resident KiB, from GNU time). A failing
# command ends the benchmark: a figure of a failed run means nothing.
measure() {
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>"$work/err"; then
    echo "failed: $*" >&2
    tail -5 "$work/err" "$work/out" >&2
    exit 1
  fi
  end=$(date +%s%N)
  wall=$(python3 -c "print(f'{($end - $start) / 1e9:.4f}')")
  rss=$(tail -1 "$work/rss")
}

# launcher-invoke download_client of $1 (the manifest address) into $2.
invoke_install() {
  measure env PALLUND_CA_FILE="$ca" "$invoke" --batch-output download_client \
    "{\"manifestUrl\":\"$1/data/latest.json\",\"targetDir\":\"$2\",\"eventName\":\"client:progress\"}"
  [ -f "$2/version.json" ] || { echo "download_client did not finish" >&2; exit 1; }
}

# The standard tools' install of $1 (a base address) into $2.
tools_install() {
  measure bash -c "curl -sf --cacert '$ca' -o '$work/pkg.zip' '$1/files/pallund-client.zip' \
    && openssl dgst -sha256 '$work/pkg.zip' && mkdir -p '$2' && bsdtar -xf '$work/pkg.zip' -C '$2'"
  rm -f "$work/pkg.zip"
}

ratio() { python3 -c "print(f'{float($1)/float($2):.3f}')"; }

# The idle host's peak resident KiB: a command that touches no network and no file.
idle_rss() {
  measure "$invoke" is_client_installed "{\"clientDir\":\"$work/none\"}"
  echo "$rss"
}

setup_env() {
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
  export PROGRAMDATA=$work/programdata TMPDIR=$work/tmp
  mkdir -p "$HOME" "$TMPDIR" "$PROGRAMDATA"
}
