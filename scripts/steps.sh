# Sourced by the scripts that set up and build: `step MESSAGE COMMAND...` prints MESSAGE as one
# line and runs the command with its whole output appended to $log; if the command fails, the
# log's last lines are shown with where the log is, and the script exits 1.
# `install_missing_packages` is the setup step: one line saying how many packages it installs.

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

install_missing_packages() {
  local missing
  missing=$(bash scripts/setup.sh --list-missing | wc -l)
  if [ "$missing" -gt 0 ]; then
    step "installing $missing package$([ "$missing" -eq 1 ] || echo s)..." bash scripts/setup.sh
  fi
}
