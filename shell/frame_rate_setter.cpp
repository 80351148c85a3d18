/*
 * Passes a frame rate to the application, at first activation or on request.
 */
#include "shell/frame_rate_setter.h"

#include "engine/app/application.h"

namespace ll {

// Read once, so changing targetRate afterwards has no effect.
void FrameRateSetter::onFirstActivated() { app().setTargetFrameRate(targetRate); }

void FrameRateSetter::SetRate(int rate) { app().setTargetFrameRate(rate); }

void FrameRateSetter::describe(Members& m) {
  m.field("targetRate", targetRate);
  m.operation("SetRate", this, &FrameRateSetter::SetRate);
}

}  // namespace ll
