#!/usr/bin/env bash
# Builds the release flavour and runs every benchmark program in it
# (build/release/*bench*). Extra arguments go to each program, e.g.
# scripts/bench.sh --benchmark_filter=RoundTrip
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --parallel "${JOBS:-$(nproc)}"
found=0
for b in build/release/*bench*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    found=1
    echo "== $b"
    "$b" "$@"
done
[ "$found" -eq 1 ] || echo "bench: no benchmark programs were built"
