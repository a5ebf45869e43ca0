#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ (clang 14 with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer: the fuzz preset, build/fuzz) and runs each
# for RUNS inputs (default 1000000). Fails at the first target with a
# finding; the input that broke it is left in build/fuzz/findings/. A
# target's seeds (fuzz/corpus/NAME/) and dictionary (fuzz/NAME.dict), where
# it has them, are given to it.
#
#   scripts/fuzz.sh              # a million inputs each
#   scripts/fuzz.sh 5000         # a short run, as scripts/test.sh does
#   FUZZ_ONLY=split scripts/fuzz.sh   # one target
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-1000000}"
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs"

out=build/fuzz
mkdir -p "$out/findings"
status=0
for target in "$out"/targets/*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    [ -n "${FUZZ_ONLY:-}" ] && [ "$name" != "$FUZZ_ONLY" ] && continue
    # The corpus grows from run to run in the build folder; seeds kept in
    # the repository (fuzz/corpus/NAME/), if any, are read but never written.
    # A target whose input is a language of tags and attributes keeps its
    # words in fuzz/NAME.dict: random bytes seldom spell a whole attribute.
    corpus="$out/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=("-dict=fuzz/$name.dict")
    echo "== fuzz $name ($runs runs)"
    if ! "$target" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$out/findings/$name-" "${dict[@]}" "$corpus" "${seeds[@]}" \
            >"$out/$name.log" 2>&1; then
        tail -n 40 "$out/$name.log"
        echo "fuzz: $name found a fault; input in $out/findings/, log in $out/$name.log" >&2
        status=1
        break
    fi
    grep -aE '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$out/$name.log" | tail -n 1 || true
done
[ $status -eq 0 ] && echo "fuzz: no findings"
exit $status
