#!/usr/bin/env bash
# Installs what is missing, builds, and starts Квартан on the default install folder
# (~/Kvartan, or $KVARTAN_HOME, or the folder given as --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
# A new install folder is made first by the tool, which prints the installer's note with the
# first passwords (the help in the folder keeps none).
home="${KVARTAN_HOME:-$HOME/Kvartan}"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --home) home="${args[i + 1]:-$home}" ;;
    --home=*) home="${args[i]#--home=}" ;;
  esac
done
if [[ ! -e "$home" ]]; then
  build/bin/kvartan-tool init --home "$home"
fi
if [[ -x build/bin/kvartan ]]; then
  exec build/bin/kvartan "$@"
fi
echo "Программа Квартан собрана не вся: окна программы ещё нет (build/bin/kvartan)."
echo "Уже работает спутник командной строки: build/bin/kvartan-tool"
