/*
 * Works out the box a node is drawn in, in that node's own units. A picture name is tried first as
 * a printed item, then as an artwork entry, and last as an unknown name that gets a stock box;
 * texts and toggles without a picture go straight to stock boxes. Sizes fixed in world metres are
 * divided by a scale taken from the hierarchy, and no box comes back when that scale is zero.
 */
#include "screen/node_box.h"

#include <algorithm>
#include <cmath>

#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/ui/image.h"

namespace ll::screen {

namespace {

// Boxes for what has no picture: metres in the world, pixels on the screen.
constexpr float kWorldTextWidth = 0.06f, kWorldTextHeight = 0.012f;
constexpr float kScreenTextWidth = 260, kScreenTextHeight = 40;
constexpr float kWorldToggleSize = 0.012f, kScreenToggleWidth = 110, kScreenToggleHeight = 40;
constexpr float kWorldUnknownSize = 0.03f, kScreenUnknownSize = 64;

// Takes magnitudes, so a mirrored node still gives a positive scale. With unequal axes the larger
// one is used, so a size divided by it is not drawn larger than meant along x or y.
float largestScale(const SceneObject& node) {
  const Vec3 s = node.lossyScale();
  return std::max(std::fabs(s.x), std::fabs(s.y));
}

const content::AreaRect* fieldTagged(const std::string& tag) {
  // Without this, an untagged child could match an area that has no tag either.
  if (tag.empty()) return nullptr;
  for (const content::KitItem& item : content::kitItems()) {
    for (const content::AreaRect& area : content::layoutFor(item).areas) {
      if (area.tag == tag) return &area;
    }
  }
  return nullptr;
}

// The printed item whose face lies nearest up the hierarchy: the item the node's content is on.
const content::KitItem* itemAround(const SceneObject& node) {
  // The lambda is handed itself as `self` so that it can recurse: a node's own image first, then
  // its children depth first.
  auto faceIn = [](auto& self, const SceneObject& o) -> const content::KitItem* {
    if (const Image* image = o.getComponent<Image>()) {
      if (const content::KitItem* item = content::findKitItem(image->picture)) return item;
    }
    for (const SceneObject* child : o.children()) {
      if (const content::KitItem* item = self(self, *child)) return item;
    }
    return nullptr;
  };
  // Each step up searches that ancestor's whole subtree, so a face on a sibling branch counts too.
  for (const SceneObject* up = node.parent(); up; up = up->parent()) {
    if (const content::KitItem* item = faceIn(faceIn, *up)) return item;
  }
  return nullptr;
}

NodeBox box(float width, float height) { return {width, height, 0.5f, 0.5f}; }

}  // namespace

bool isOnScreen(const SceneObject& node) { return node.root().isUiRect(); }

std::optional<NodeBox> pictureBox(const SceneObject& node, const std::string& picture) {
  if (const content::KitItem* item = content::findKitItem(picture)) {
    // A used card's picture fills the printed box its tap area is tagged with.
    for (const SceneObject* child : node.children()) {
      // Layouts are in millimetres and boxes in metres: a field 50 wide gives 0.05.
      if (const content::AreaRect* field = fieldTagged(child->tag())) return box(field->width / 1000, field->height / 1000);
    }
    const content::ItemLayout& layout = content::layoutFor(*item);
    return box(layout.width / 1000, layout.height / 1000);
  }
  if (const PictureArt* art = findPictureArt(picture)) {
    NodeBox out;
    out.pivotX = art->pivotX;
    out.pivotY = art->pivotY;
    if (art->size == ArtSize::FitsItem) {
      const content::KitItem* item = itemAround(node);
      out.width = item ? content::layoutFor(*item).width / 1000 : 0.06f;
      out.height = item ? content::layoutFor(*item).height / 1000 : 0.09f;
    } else if (art->size == ArtSize::Metres) {
      // Only the parent's scale is divided out, so the node's own scale still enlarges the
      // picture: 0.008 m under a parent scale of 0.5 gives 0.016 units, drawn 0.008 m wide.
      const float scale = node.parent() ? largestScale(*node.parent()) : 1;
      // The negated test rejects NaN as well as zero.
      if (!(scale > 0)) return std::nullopt;
      out.width = art->width / scale;
      out.height = art->height / scale;
    } else {
      out.width = art->width;
      out.height = art->height;
    }
    return out;
  }
  if (isOnScreen(node)) return box(kScreenUnknownSize, kScreenUnknownSize);
  // Here the node's own scale is divided out too, so the box stays 0.03 m however the node is
  // scaled.
  const float scale = largestScale(node);
  if (!(scale > 0)) return std::nullopt;
  return box(kWorldUnknownSize / scale, kWorldUnknownSize / scale);
}

std::optional<NodeBox> freeBox(const SceneObject& node, bool toggle) {
  if (isOnScreen(node)) {
    return toggle ? box(kScreenToggleWidth, kScreenToggleHeight) : box(kScreenTextWidth, kScreenTextHeight);
  }
  const float scale = largestScale(node);
  if (!(scale > 0)) return std::nullopt;
  return toggle ? box(kWorldToggleSize / scale, kWorldToggleSize / scale)
                : box(kWorldTextWidth / scale, kWorldTextHeight / scale);
}

}  // namespace ll::screen
