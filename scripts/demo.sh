#!/usr/bin/env bash
# Builds ledgerlens and plays the demo session on the default content; the session page that
# plays it back goes to build/demo.html. Extra arguments go to the command (for example:
# scripts/demo.sh run my.session).
#
# Setting up and building print one line a step; their whole output goes to build/demo.log, whose
# last lines are shown if a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/demo.log
: >"$log"

source scripts/steps.sh
install_missing_packages
step "configuring..." cmake --preset default
step "building..." cmake --build --preset default -j"$(nproc)" --target ledgerlens
if [ $# -eq 0 ]; then
  exec build/default/ledgerlens --view build/demo.html
fi
exec build/default/ledgerlens "$@"
