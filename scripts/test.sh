#!/usr/bin/env bash
# Every test: the sanitizer build with all tests and scenarios, the release
# build with the same, then a short run of every fuzz target. Fails at the
# first failing build, test or finding.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh

# The code is kept in the root .clang-format's style. Other clang-format
# versions break lines a little differently, so only the one the code is
# formatted with checks it.
if command -v clang-format >/dev/null &&
    clang-format --version | grep -q 'version 14\.'; then
    echo "== format"
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
    echo "== format: skipped (needs clang-format 14)"
fi
for preset in asan release; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
done
# A few thousand inputs per target: enough to catch a target that breaks at
# once; scripts/fuzz.sh alone runs a million.
echo "== fuzz"
JOBS="$jobs" bash scripts/fuzz.sh "${FUZZ_RUNS:-5000}"
echo "test: all green"
