/*
 * Raises real signals to check that StopSignals notes the first, lets the second kill the process,
 * and restores the earlier handler when destroyed.
 */
#include "sim/camera/stop_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace ll::sim {
namespace {

TEST(StopSignals, TheFirstSignalOnlyAsksToStop) {
  for (const int signal : {SIGINT, SIGTERM}) {
    StopSignals signals;
    EXPECT_FALSE(signals.requested());
    // raise returns after the handler has run, so the flag can be read at once.
    std::raise(signal);
    EXPECT_TRUE(signals.requested());
  }
}

TEST(StopSignals, TheSecondSignalEndsTheProcessAsTheSignalWould) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGINT, SIGTERM}) {
    // Exit codes 3 and 0 both fail this check: the child must die of the signal.
    EXPECT_EXIT(
        {
          StopSignals signals;
          std::raise(signal);
          if (!signals.requested()) ::_exit(3);
          std::raise(signal);
          ::_exit(0);
        },
        testing::KilledBySignal(signal), "");
  }
}

TEST(StopSignals, PutsBackTheHandlerThatWasThere) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGTERM, &ignore, &before);
  { StopSignals signals; }
  struct sigaction after {};
  sigaction(SIGTERM, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace ll::sim
