#!/usr/bin/env bash
# Builds the game and starts it on its embedded backend and relay.
# Any arguments go to the game (for example --headless, or --server HOST:PORT).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTANKS_TESTS=OFF -DTANKS_BENCH=OFF >/dev/null
cmake --build build/release --target tanks tanks-server
exec build/release/app/tanks "$@"
