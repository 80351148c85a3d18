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

# step MESSAGE COMMAND...: runs the command with its output in the log.
step() {
  local message=$1
  shift
  echo "$message"
  echo "== $message" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "failed: ${message%...}; the last lines of $log:" >&2
    tail -n 25 "$log" | sed 's/^/  /' >&2
    echo "the whole output is in $log" >&2
    exit 1
  fi
}

missing=$(bash scripts/setup.sh --list-missing | wc -l)
if [ "$missing" -gt 0 ]; then
  step "installing $missing package$([ "$missing" -eq 1 ] || echo s)..." bash scripts/setup.sh
fi
step "configuring..." cmake --preset default
step "building..." cmake --build --preset default -j"$(nproc)" --target ledgerlens
if [ $# -eq 0 ]; then
  exec build/default/ledgerlens --view build/demo.html
fi
exec build/default/ledgerlens "$@"
