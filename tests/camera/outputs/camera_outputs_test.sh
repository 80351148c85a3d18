#!/usr/bin/env bash
# `ledgerlens camera`'s outputs when the run is cut short or the disk fills, on a synthetic clip.
#
#   camera_outputs_test.sh LEDGERLENS CLIP.avi CASE
#
# CASE:
#   signal-INT, signal-TERM  the signal, sent once the overlaid video shows frames written, stops
#                            the run after its frame: exit 130, the summary, the video finished
#                            with every frame the summary counts, the page written, no file left
#                            half written;
#   summary-to-full-disk     the summary printed to a full disk: exit 2, the reason on stderr;
#   file-size-limit          writing past the process's file size limit (a full disk, as the
#                            writer meets it): exit 2, the system's reason naming the file, and a
#                            file already at that name left as it was.
# No step waits on the clock: the loops below wait for the output to grow, or for the process.
set -uo pipefail
ledgerlens=$1
clip=$2
case_name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/  | /' "$work/log" >&2
  exit 1
}

# The bytes of the largest file in the folder.
largest() { find "$1" -type f -printf '%s\n' | sort -n | tail -1; }

case "$case_name" in
  signal-*)
    signal=${case_name#signal-}
    mkdir "$work/out"
    "$ledgerlens" camera --video "$clip" --out "$work/out/overlaid.avi" --view "$work/out/page.html" --no-window \
      >"$work/log" 2>&1 &
    pid=$!
    # A few frames of 640x480 are past 200 KB: the run is under way, with most of the clip to go.
    until [ "$(largest "$work/out")" -gt 200000 ] 2>/dev/null; do
      kill -0 "$pid" 2>/dev/null || fail "the run ended before the signal"
      sleep 0.05
    done
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq 130 ] || fail "exit status $status, expected 130"
    grep -q "stopped by a signal" "$work/log" || fail "no word of the signal"
    frames=$(sed -n 's/^camera: \([0-9]*\) frames of .*/\1/p' "$work/log")
    [ -n "$frames" ] || fail "no summary"
    [ "$frames" -lt 240 ] || fail "the whole clip ran ($frames frames): the signal did not stop it"
    grep -q "^wrote $work/out/overlaid.avi: $frames frames" "$work/log" || fail "the video was not finished"
    grep -q "^wrote $work/out/page.html: " "$work/log" || fail "the page was not written"
    [ "$(find "$work/out" -type f | wc -l)" -eq 2 ] || fail "files left: $(ls -a "$work/out")"
    # The video written plays every frame the run counted.
    "$ledgerlens" camera --video "$work/out/overlaid.avi" --no-window >"$work/replay" 2>&1 ||
      fail "the video written does not play: $(cat "$work/replay")"
    grep -q "^camera: $frames frames of video" "$work/replay" || fail "the video does not hold $frames frames: $(cat "$work/replay")"
    ;;
  file-size-limit)
    printf 'a good file\n' >"$work/overlaid.avi"
    (
      ulimit -f 200  # blocks of 1024 bytes: a few frames
      trap '' XFSZ   # a write past the limit then fails with EFBIG, as one fails on a full disk
      exec "$ledgerlens" camera --video "$clip" --out "$work/overlaid.avi" --no-window --quiet
    ) >"$work/log" 2>&1
    status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, expected 2"
    grep -q "^ledgerlens camera: $work/overlaid.avi: File too large$" "$work/log" || fail "no reason given"
    [ "$(cat "$work/overlaid.avi")" = "a good file" ] || fail "the file at the name was changed"
    [ "$(find "$work" -type f -name '*.avi' | wc -l)" -eq 1 ] || fail "files left: $(ls -a "$work")"
    ;;
  summary-to-full-disk)
    "$ledgerlens" camera --video "$clip" --no-window >/dev/full 2>"$work/log"
    status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, expected 2"
    grep -q "^ledgerlens camera: the output cannot be written (No space left on device)$" "$work/log" ||
      fail "no reason given"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok: $case_name"
