/*
 * Sets the application's sleep timeout once, at first activation.
 */
#include "shell/never_sleep.h"

#include "engine/app/application.h"

namespace ll {

void NeverSleep::onFirstActivated() { app().setSleepTimeout(Application::kNeverSleep); }

}  // namespace ll
