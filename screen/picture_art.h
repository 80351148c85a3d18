#pragma once
// How every picture draws each picture that the scene's images and sprites name. The scene
// gives a picture by name, with its colour and fill; the artwork behind the name (its size in the
// node's own units, its shape, its colours) is described here. A picture named after a printed
// item (T-03, Page-1, ...) is drawn as that item's face and needs no entry; so is a picture that
// has none, as a labelled box, so that new content still draws.

#include <string>
#include <vector>

namespace ll::screen {

enum class ArtSize {
  Fixed,      // width x height in the node's own units (screen pictures: pixels)
  Metres,     // width x height in metres while the node's own scale is 1, whatever its parent's
  FitsItem,   // the printed size of the item whose content holds the node (a glow, a blocker)
};

struct PictureArt {
  std::string name;
  std::string style;  // how it is drawn (pictures.cpp): panel, character, qr, glow, coin, ...
  ArtSize size = ArtSize::Fixed;
  float width = 0, height = 0;
  std::string fill;      // CSS colour of the artwork before the image's tint
  std::string ink;       // CSS colour of its lines and lettering
  std::string caption;   // lettering that is part of the artwork
  float pivotX = 0.5f, pivotY = 0.5f;  // the node's origin within the picture, from its top left
  // Pictures on the screen (under a root UI canvas) are placed on the design screen (view.h): the anchor
  // is a point of the screen as a fraction of its size, the offset moves from there in pixels.
  bool onScreen = false;
  float anchorX = 0.5f, anchorY = 0.5f, offsetX = 0, offsetY = 0;
};

// Every picture the default content names.
const std::vector<PictureArt>& pictureArt();
// The entry for `name`, or nullptr.
const PictureArt* findPictureArt(const std::string& name);

}  // namespace ll::screen
