#!/usr/bin/env bash
# Installs the Debian 12 packages that Quillmere needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6sql6-sqlite libxcb1-dev
  libqt6svg6 qt6-l10n-tools
  libproj-dev proj-data proj-bin
  libgeographiclib-dev geographiclib-tools
  libsqlite3-dev sqlite3
  libxml2-dev libxlsxwriter-dev libshp-dev shapelib unzip libreoffice-calc-nogui
  xvfb xauth fonts-dejavu-core fonts-liberation python3
  clang-14 libclang-rt-14-dev
  locales-all
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
