#!/usr/bin/env bash
# The item list benchmark's counters on a loaded machine: the short list's
# benchmark shares one core with a busy loop, so it waits for the core about
# half of the time. The opening and the scroll are parts of the whole run;
# on one clock they never add up to more than the whole, whatever the load.
#
#   bench/item_list_one_clock.sh build/release/item_list_bench
set -euo pipefail

bench="$1"
out="$(mktemp)"
# The first core this script may run on; the busy loop and the benchmark
# are both held to it.
cpu="$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')"
taskset -c "$cpu" sh -c 'while :; do :; done' &
busy=$!
trap 'kill "$busy" 2>/dev/null || true; rm -f "$out"' EXIT

taskset -c "$cpu" "$bench" --benchmark_filter='BM_ItemList/100$' --benchmark_min_time=0.2 \
    --benchmark_format=json >"$out"

# One benchmark: its counters stand one to a line, as "name": value.
awk -v n=100 '
    function value() { v = $2; gsub(/[",]/, "", v); return v + 0 }
    /"error_occurred": true/ { print "item_list_bench: " $0; bad = 1 }
    /"open_ms":/ { open = value() }
    /"passed":/ { passed = value() }
    /"per_item":/ { per = value() }
    /"whole_per_item":/ { whole = value() }
    /"real_time":/ { wall = value() }
    /"cpu_time":/ { cpu = value() }
    END {
        if (bad) exit 1
        if (whole <= 0 || passed <= 0) { print "item_list_bench: no counters"; exit 1 }
        parts = open / 1e3 + per * passed
        printf "opening %.3f ms + scroll %.3f ms, whole run %.3f ms (%.1f times that on the wall)\n",
               open, per * passed * 1e3, whole * n * 1e3, wall / cpu
        # Without the wait for the core the check would prove nothing.
        if (wall < 1.2 * cpu) { print "item_list_bench: the core was not shared"; exit 1 }
        if (parts > whole * n * (1 + 1e-9)) {
            print "item_list_bench: the parts read dearer than the whole run: two clocks"
            exit 1
        }
    }' "$out"
