#!/usr/bin/env bash
# The long soak: a generated session of 200,000 frames on the default content, under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the application's promises checked after
# every frame (tests/soak/soak.h). Prints what ran, what the scene held and every broken promise.
#
#   scripts/soak.sh                            seed 1, 200,000 frames
#   scripts/soak.sh --seed 7 --frames 50000    another session, shorter
#   scripts/soak.sh --runs 4                   seeds 1 to 4, each on a fresh start
#   scripts/soak.sh --record soak.session      also write the session (`ledgerlens run` plays it)
#   scripts/soak.sh --verbose                  also list the animator states never reached
#
# Exit status: 0 when no promise was broken, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
args=(--frames 200000)
[ $# -gt 0 ] && args+=("$@")
bash scripts/setup.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)" --target ll_soak_run
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec build/sanitize/tests/soak/ll_soak "${args[@]}"
