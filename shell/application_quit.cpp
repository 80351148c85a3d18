/*
 * Polls the Escape key, taken as the back key, on every update.
 */
#include "shell/application_quit.h"

#include "engine/app/application.h"

namespace ll {

void ApplicationQuit::update() {
  if (app().keyDown(keys::kEscape)) app().quit();
}

}  // namespace ll
