#pragma once
// Places for what the scene gives no place of its own, worked out once for both painters (the
// session page and the camera overlay): a panel's texts fill its body, its check boxes stand one
// a row and its labelled buttons side by side along its lower edge; a message held by a character
// stands above it; a check box's text to its right and another picture's text under it; characters
// on one spot stand side by side (in a row across a level board's lower half), and a QR picture at
// a board's centre lies in its upper right corner, clear of the messages and of the characters'
// names; panels shown at one spot at once stand one above the other; a screen canvas's loose texts and toggles stand in a column in its panel.

#include <unordered_map>
#include <vector>

#include "engine/scene/scene_object.h"

namespace ll::screen {

struct Placement {
  // Where the node's origin goes, in its parent's units; on the screen, pixels of the 1280 x 720
  // screen from (anchorX, anchorY), y up.
  float x = 0, y = 0;
  // The box a text or a control without a picture is given around that point (0: its own box).
  float width = 0, height = 0;
  bool hidden = false;  // the same words as a sibling's in one panel: drawn once
  bool onScreen = false;
  float anchorX = 0, anchorY = 0;
  // The share of the screen's width and height in (anchorX, anchorY): on a screen of another size
  // the place keeps its offset from that point of it.
  float anchorShareX = 0.5f, anchorShareY = 0.5f;
};

using Layout = std::unordered_map<const SceneObject*, Placement>;

// The places of the active nodes under `roots` that the rules above move; the rest keep theirs.
Layout layOut(const std::vector<SceneObject*>& roots);

}  // namespace ll::screen
