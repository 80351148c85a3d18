#!/usr/bin/env bash
# Builds ledgerlens and plays the demo session on the default content; the session page that
# plays it back goes to build/demo.html. Extra arguments go to the command (for example:
# scripts/demo.sh run my.session).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target ledgerlens
if [ $# -eq 0 ]; then
  exec build/default/ledgerlens --view build/demo.html
fi
exec build/default/ledgerlens "$@"
