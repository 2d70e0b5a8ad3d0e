#!/usr/bin/env bash
# Installs the Debian packages Квартан needs to build and test, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libzip-dev zipcmp zipmerge ziptool libpugixml-dev
  qt6-translations-l10n
  # The documents: LibreOffice shows, prints and makes the PDF; Liberation Sans has Arial's
  # widths, so templates that name Arial lay out as drawn; pdftotext checks the PDF in tests.
  fonts-liberation libreoffice-writer-nogui poppler-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Устанавливаю пакеты: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
