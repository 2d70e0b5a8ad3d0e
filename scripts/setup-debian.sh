#!/usr/bin/env bash
# Installs the Debian packages Квартан needs to build and test, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev zipcmp zipmerge ziptool libpugixml-dev
  qt6-translations-l10n
  # The documents: LibreOffice shows, prints and makes the PDF; Liberation Sans has Arial's
  # widths, so templates that name Arial lay out as drawn; pdftotext checks the PDF in tests.
  fonts-liberation libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
  # The screens' sans font: with only the Liberation fonts, fontconfig's default sans is
  # Liberation Mono and every screen is drawn in it.
  fonts-dejavu-core)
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
if [[ $(id -u) -ne 0 ]] && ((${#missing[@]} + ${#extra[@]})); then
  if ! command -v sudo >/dev/null 2>&1; then
    if ((${#missing[@]})); then
      echo "Не хватает пакетов: ${missing[*]}" >&2
      echo "Установить их может только root, а sudo здесь нет. Выполните от имени root:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      echo "(или установите sudo и дайте себе право на него), затем повторите эту команду." >&2
      exit 1
    fi
    echo "Без ${extra[*]} (нет sudo, чтобы установить): сборка пойдёт, только медленнее" >&2
    extra=()
  fi
  sudo="sudo"
fi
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
