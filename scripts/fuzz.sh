#!/usr/bin/env bash
# Fuzzes every reader of outside bytes with libFuzzer and the address and undefined-behaviour
# sanitizers: scripts/fuzz.sh [SECONDS per target, default 60] [TARGET ...]
# Builds with clang into build-fuzz/ (apt-get install clang when it is missing). Each target
# starts from its committed seeds (tests/fuzz/corpus/<target>/) and grows a scratch corpus in
# build-fuzz/corpus/<target>/. An input that crashes is written to build-fuzz/crashes/; once
# the reader is mended, add that input to the target's seeds, so the suite replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_records fuzz_grid fuzz_report fuzz_archive)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "Нужен clang (libFuzzer): apt-get install --no-install-recommends clang" >&2
  exit 1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKVARTAN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "${KVARTAN_JOBS:-$(nproc)}" --target "${targets[@]}"
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "== $t: ${seconds} s"
  QT_QPA_PLATFORM=offscreen KVARTAN_NO_DESKTOP=1 \
    "build-fuzz/bin/$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$t-" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" || status=1
done
exit $status
