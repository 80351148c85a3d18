#!/usr/bin/env bash
# Builds the fuzzers (preset `fuzz`: clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for a while on its corpus.
#
#   scripts/fuzz.sh                      the five readers for 10 minutes each
#   scripts/fuzz.sh --seconds 60 deck    one target for a minute
#   scripts/fuzz.sh --build-only         only build them
#   scripts/fuzz.sh --no-build ...       run what was built (the tests use this)
#   scripts/fuzz.sh --seed N ...         mutate from seed N, so that a short run repeats itself
#                                        (the tests use this; without it every run differs)
#
# Targets: session_parser, localization, deck, animator, camera_inputs (the default list), and
# session_run, which plays each input as a session on the default content (its build takes
# minutes; name it to run it: scripts/fuzz.sh --seconds 600 session_run). The seeds are in tests/fuzz/corpus/TARGET;
# what a run learns goes to build/fuzz/corpus/TARGET, and an input that breaks a reader is saved
# under build/fuzz/artifacts/TARGET/. To keep one as a regression test, copy it into
# tests/fuzz/corpus/TARGET/ (every build replays that folder) and fix the reader.
#
# Exit status: 0 when nothing broke, 1 when a target found a fault, 77 when clang is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
build=1
run=1
seed=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --build-only) run=0; shift ;;
    --no-build) build=0; shift ;;
    --seed) seed=(-seed="$2"); shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=(session_parser localization deck animator camera_inputs)

if [ "$build" = 1 ]; then
  bash scripts/setup.sh
fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (scripts/setup.sh installs it); skipped" >&2
  exit 77
fi
if [ "$build" = 1 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$(nproc)"
  # The runner's target needs the whole application compiled for fuzzing: only when asked for.
  for target in "${targets[@]}"; do
    [ "$target" = session_run ] && cmake --build build/fuzz -j"$(nproc)" --target fuzz_session_run
  done
fi
[ "$run" = 1 ] || exit 0

status=0
for target in "${targets[@]}"; do
  binary=build/fuzz/tests/fuzz/fuzz_$target
  seeds=tests/fuzz/corpus/$target
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no target '$target' (build it first, or check the name)" >&2
    exit 2
  fi
  work=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  dict=()
  [ -f "tests/fuzz/dict/$target.dict" ] && dict=(-dict="tests/fuzz/dict/$target.dict")
  log=build/fuzz/$target.log
  echo "fuzz: $target for ${seconds} s"
  if "$binary" "${dict[@]}" "${seed[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, corpus of $(ls "$work" | wc -l) inputs, nothing broke"
  else
    status=1
    echo "fuzz: $target FOUND A FAULT; the run's output ($log) ends:" >&2
    tail -40 "$log" >&2
    echo "fuzz: the input is in $artifacts/; keep it in $seeds/ once the reader is fixed" >&2
  fi
done
exit $status
