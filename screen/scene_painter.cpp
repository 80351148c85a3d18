/*
 * Returns an empty draw list whatever it is given.
 */
#include "screen/scene_painter.h"

namespace ll::screen {

DrawList paintScene(const Application&, const View&, const std::vector<PrintedItem>&) { return {}; }

}  // namespace ll::screen
