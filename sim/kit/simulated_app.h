#pragma once
// The application on the simulated camera and nothing else: the kit and a host running on it, for
// whoever places items by hand (the session runner, tests, benchmarks).

#include "host/host.h"
#include "sim/kit/sim_tracking_kit.h"

namespace ll::sim {

struct SimulatedApp {
  // `fixedFrameRate` 0 follows the content's frame rate.
  explicit SimulatedApp(const content::ContentFiles& files, int fixedFrameRate = 0)
      : host(files, kit, fixedFrameRate) {}

  Application& app() { return host.app(); }
  void startUp() { host.startUp(); }

  SimTrackingKit kit;  // first: the host's application holds callbacks on its cameras
  host::Host host;
};

}  // namespace ll::sim
