#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, session tests, and the browser build's.
#   scripts/test.sh             the release build
#   scripts/test.sh --sanitize  a build with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
[ "${1:-}" = "--sanitize" ] && preset=sanitize
# Setting up prints one line; the package manager's output goes to build/setup.log.
mkdir -p build
log=build/setup.log
: >"$log"
source scripts/steps.sh
install_missing_packages
# The browser build's site first, so that configuring finds it and registers its browser tests
# (its libraries are cached outside the clone: only the first run on a machine builds them).
if [ "$preset" = default ]; then
  bash scripts/web.sh
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
