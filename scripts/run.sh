#!/usr/bin/env bash
# Installs what is missing, builds, and starts Квартан on the default install folder
# (~/Kvartan, or $KVARTAN_HOME, or the folder given as --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
if [[ -x build/bin/kvartan ]]; then
  exec build/bin/kvartan "$@"
fi
echo "Программа Квартан собрана не вся: окна программы ещё нет (build/bin/kvartan)."
echo "Уже работает спутник командной строки: build/bin/kvartan-tool"
