#!/usr/bin/env bash
# Sets up, builds (Release) and starts the game. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
battlegame_ensure_packages
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBATTLEGAME_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target battlegame -j"$(nproc)"
exec "$BUILD_DIR/desktop/battlegame" "$@"
