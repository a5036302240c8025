#!/usr/bin/env bash
# Start-up benchmark: the launcher against a minimal WebKitGTK window on the same page and on a
# one-line page with the same first host call, all driven by WebKitWebDriver under Xvfb (see
# startup_bench.mjs for what is measured).
#
#   bench/startup_bench.sh BUILD_DIR [RUNS]
#
# BUILD_DIR: a build configured with -DPALLUND_AUTOMATION=ON and built (pallund-launcher).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench/startup_bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}

launcher=$build/src/app/pallund-launcher
assets=$build/src/app/frontend-dist
[ -x "$launcher" ] || { echo "no launcher in $build (build it first)" >&2; exit 1; }
[ -f "$assets/index.html" ] || { echo "no built page in $assets" >&2; exit 1; }

minimal=$build/bench/minimal-window
mkdir -p "$build/bench"
if [ ! -x "$minimal" ] || [ "$here/minimal_window.cpp" -nt "$minimal" ]; then
  # Built like the launcher: optimised, warnings as errors.
  g++ -std=c++20 -O2 -Wall -Wextra -Werror "$here/minimal_window.cpp" -o "$minimal" \
    $(pkg-config --cflags --libs webkit2gtk-4.1)
fi

node "$here/startup_bench.mjs" --launcher "$launcher" --minimal "$minimal" --assets "$assets" \
  --runs "$runs"
