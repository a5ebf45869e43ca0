#!/usr/bin/env bash
# Builds the release runner and plays the tour; pictures go to out/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target frontend --parallel "${JOBS:-$(nproc)}"
./build/release/frontend --svg out/tour scenarios/tour.scn
echo "demo: pictures in out/tour/, what each shows in out/tour/index.md"
