#include "sim/camera/stop_signals.h"

#include <stdexcept>

namespace ll::sim {

namespace {

volatile std::sig_atomic_t gRequested = 0;
bool gInstalled = false;

extern "C" void onStopSignal(int signal) {
  if (gRequested) {
    // The second: what the signal does unhandled (the process ends), now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gRequested = 1;
}

}  // namespace

StopSignals::StopSignals() {
  if (gInstalled) throw std::logic_error("StopSignals: one at a time");
  gInstalled = true;
  gRequested = 0;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a signal during a camera's read or a file's write does not fail it.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
  gInstalled = false;
}

bool StopSignals::requested() const { return gRequested != 0; }

}  // namespace ll::sim
