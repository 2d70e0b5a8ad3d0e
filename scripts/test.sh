#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
# Each test's timeout and environment are CTest's own (tests/CMakeLists.txt): a plain
# `ctest --test-dir build` runs them the same way.
ctest --test-dir build --output-on-failure -j "$(nproc)"
