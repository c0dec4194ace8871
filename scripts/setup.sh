#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the library needs.
# Idempotent and quiet when everything is there already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config binutils clang libclang-rt-14-dev clang-format git
  libsqlite3-dev sqlite3
  libxlsxwriter-dev libminizip-dev zlib1g-dev libpugixml-dev
  libpango1.0-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-openpyxl
  libreoffice-calc-nogui fonts-crosextra-carlito poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
