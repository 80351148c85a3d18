#pragma once
// Lays out one frame of the scene for a picture: the draw list every rasteriser paints. The scene
// gives nodes, poses and drawing data (pictures by name, texts, toggles, lines); the screen library
// gives everything else, once for every picture: where a panel's texts and buttons stand, a picture's
// shapes and colours, texts sized and wrapped in the product's font, panels kept on the screen and
// grown until readable, and the controls a touch can press.

#include <vector>

#include "engine/app/application.h"
#include "screen/draw_list.h"
#include "screen/view.h"

namespace ll::screen {

// `printed`: the items the camera sees, drawn under the scene (the session page; a camera's
// picture shows them itself).
DrawList paintScene(const Application& app, const View& view, const std::vector<PrintedItem>& printed = {});

}  // namespace ll::screen
