#!/usr/bin/env bash
# Builds the release flavour and runs every benchmark program in it
# (build/release/*bench*). Extra arguments go to each program, e.g.
# scripts/bench.sh --benchmark_filter=RoundTrip
#
# When `lua5.4` is installed and the Lua reference of the task benchmarks is
# there (LUA_REFERENCE, by default ../shared/bench/lua_roundtrip.lua), it runs
# in the same go and the round trips are set beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --parallel "${JOBS:-$(nproc)}"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
found=0
for b in build/release/*bench*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    found=1
    echo "== $b"
    "$b" "$@" | tee -a "$out"
done
[ "$found" -eq 1 ] || echo "bench: no benchmark programs were built"

reference="${LUA_REFERENCE:-../shared/bench/lua_roundtrip.lua}"
if command -v lua5.4 >/dev/null && [ -f "$reference" ]; then
    echo "== lua5.4 $reference"
    line=$(lua5.4 "$reference" "${LUA_ROUND_TRIPS:-2000000}")
    echo "$line"
    lua_ns=$(echo "$line" | awk '{ print $3 }')
    # Console rows read: name, time, unit, cpu time, unit, iterations, counters.
    awk -v lua="$lua_ns" '
        $1 ~ /^BM_TaskRoundTrip/ {
            t = $2; if ($3 == "us") t *= 1000; else if ($3 == "ms") t *= 1e6
            printf "%-28s %8.1f ns a trip, %5.1f times the Lua reference'"'"'s speed\n", $1, t, lua / t
        }' "$out"
else
    echo "== lua5.4 reference: skipped (needs lua5.4 and $reference)"
fi
