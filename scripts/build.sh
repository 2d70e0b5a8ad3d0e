#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin/). run.sh and test.sh
# both build here with the same settings, so the second of them rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVARTAN_WERROR=ON ${KVARTAN_CMAKE_ARGS:-} >/dev/null
cmake --build build -j "$(nproc)"
