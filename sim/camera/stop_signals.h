#pragma once
// SIGINT and SIGTERM as a request to stop: while a StopSignals lives, the first of them only sets
// a flag that the frame loop reads, so that the run ends after its current frame with every output
// finished; a second ends the process at once, as the signal would have without it.

#include <csignal>

namespace ll::sim {

class StopSignals {
 public:
  // Installs the handlers; the destructor puts back the ones that were there. One at a time.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // A signal came: the run should stop after the frame it is in.
  bool requested() const;
  // The exit status of a run stopped so: 130, as a shell reports an interrupted command.
  static constexpr int kExitStatus = 130;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

}  // namespace ll::sim
