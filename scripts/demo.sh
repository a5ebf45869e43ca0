#!/usr/bin/env bash
# Builds the release runner and plays the tour; pictures go to out/tour/,
# the runner's scene listings to out/tour/tour.log beside them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target frontend --parallel "${JOBS:-$(nproc)}"
rm -rf out/tour && mkdir -p out/tour
if ! ./build/release/frontend --svg out/tour scenarios/tour.scn >out/tour/tour.log 2>&1; then
    tail -n 20 out/tour/tour.log
    echo "demo: the tour failed; the whole run is in out/tour/tour.log" >&2
    exit 1
fi
tail -n 1 out/tour/tour.log
echo "demo: pictures in out/tour/, the scene listings in out/tour/tour.log;"
echo "demo: what each shows (out/tour/index.md):"
cat out/tour/index.md
