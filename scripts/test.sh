#!/usr/bin/env bash
# Every test: the sanitizer build with all tests and scenarios, then the
# release build with the same. Fails at the first failing build or test.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
for preset in asan release; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
done
echo "test: all green"
