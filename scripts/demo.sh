#!/usr/bin/env bash
# Builds ledgerlens and plays the demo session on the default content. Extra arguments go to
# the command (for example: scripts/demo.sh run my.session).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target ledgerlens
exec build/default/ledgerlens "$@"
