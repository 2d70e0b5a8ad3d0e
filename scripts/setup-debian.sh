#!/usr/bin/env bash
# Installs the Debian packages Квартан needs to build and test, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev zipcmp zipmerge ziptool libpugixml-dev
  qt6-translations-l10n
  # The documents: LibreOffice shows, prints and makes the PDF; Liberation Sans has Arial's
  # widths, so templates that name Arial lay out as drawn; pdftotext checks the PDF in tests.
  fonts-liberation libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils)
# Faster rebuilds when it can be had; the build goes without it, as CMake does.
optional=(ccache)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
extra=()
for p in "${optional[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || extra+=("$p")
done

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another installation running (unattended upgrades, a second terminal) holds the package
# manager's lock: wait for it, up to ten minutes, instead of failing.
apt=($sudo apt-get -o DPkg::Lock::Timeout=600)

if ((${#missing[@]})); then
  echo "Устанавливаю пакеты: ${missing[*]}"
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
if ((${#extra[@]})); then
  "${apt[@]}" install -y -qq --no-install-recommends "${extra[@]}" \
    || echo "Без ${extra[*]}: сборка пойдёт, только медленнее" >&2
fi
