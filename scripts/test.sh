#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
KVARTAN_CMAKE_ARGS="-DKVARTAN_WERROR=ON ${KVARTAN_CMAKE_ARGS:-}" scripts/build.sh
export QT_QPA_PLATFORM=offscreen KVARTAN_NO_DESKTOP=1 QTEST_DISABLE_STACK_DUMP=1
ctest --test-dir build --output-on-failure --timeout 900 -j "$(nproc)"
