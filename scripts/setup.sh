#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it is missing.
#   scripts/setup.sh [PACKAGE...]                 install what is missing (and these packages too)
#   scripts/setup.sh --list-missing [PACKAGE...]  print the missing packages, one a line, and install nothing
set -euo pipefail
list_only=false
if [ "${1:-}" = "--list-missing" ]; then
  list_only=true
  shift
fi

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libqrencode-dev chromium fonts-dejavu-core zbar-tools
          libcli11-dev libedit-dev
          libopencv-dev libzxing-dev libcairo2-dev opencv-doc ccache pkg-config libtweeny-dev
          libpng-dev libzbar-dev poppler-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests run on Node.js and npm: Debian's, unless the machine has them already (a
# Node.js package from elsewhere carries its own npm, which Debian's npm would conflict with).
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if $list_only; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
