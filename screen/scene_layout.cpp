/*
 * Walks the active scene tree from its roots and records a new place for the nodes its rules move.
 * For each node it gathers facts about the active children once, applies the rules that fit the
 * node, then passes each child's facts down as the next parent. Most rules act only on children at
 * their parent's origin, which is taken to mean that the scene gave them no place. All rules write
 * into one shared map, so a later rule replaces what an earlier one wrote for the same node.
 */
#include "screen/scene_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "content/kit_items.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "screen/node_box.h"
#include "screen/picture_art.h"
#include "screen/view.h"

namespace ll::screen {

namespace {

// The facts about one node the rules use.
struct Facts {
  const SceneObject* node = nullptr;
  // Points into the node's image or sprite, so these facts hold only while the scene is left
  // unchanged.
  const std::string* picture = nullptr;
  const PictureArt* art = nullptr;
  std::string style;             // the art's style; "face" for a printed item's picture
  std::optional<NodeBox> box;    // its drawn size in its own units, when it has one
  const TextLabel* text = nullptr;
  bool button = false;           // a button with a picture or a text
  bool toggle = false;

  // Only x and y count; a node shifted in depth alone is still at the origin. The tolerance
  // absorbs rounding in the stored position.
  bool atOrigin() const {
    const Vec3 p = node->localPosition();
    return std::fabs(p.x) < 1e-6f && std::fabs(p.y) < 1e-6f;
  }
  // The box in the node's units with its pivot at the origin: left, top (y up), width, height.
  float left() const { return box->left(); }
  // Both edges read the optional box without a test, so callers must check `box` first.
  float top() const { return box->top(); }
};

// An image takes precedence over a sprite on the same node. The box can stay empty, either because
// the picture cannot be sized or because a text or toggle belongs to a parent with an image.
Facts factsOf(const SceneObject& node) {
  Facts f;
  f.node = &node;
  if (const Image* image = node.getComponent<Image>()) {
    f.picture = &image->picture;
  } else if (const Sprite* sprite = node.getComponent<Sprite>()) {
    f.picture = &sprite->picture;
  }
  f.text = node.getComponent<TextLabel>();
  f.toggle = node.getComponent<Toggle>() != nullptr;
  f.button = node.getComponent<Button>() && (node.getComponent<Image>() || f.text);
  if (f.picture) {
    f.art = findPictureArt(*f.picture);
    // The printed item is asked first, in the same order as pictureBox, so style and size describe
    // the same thing.
    f.style = content::findKitItem(*f.picture) ? "face" : f.art ? f.art->style : "";
    f.box = pictureBox(node, *f.picture);
  } else if ((f.text || f.toggle) && !(node.parent() && node.parent()->getComponent<Image>())) {
    // A toggle that also carries a text gets the wider text box.
    f.box = freeBox(node, f.toggle && !f.text);
  }
  return f;
}

void layOutPanel(const Facts& panel, const std::vector<Facts>& here, Layout& place) {
  const float left = panel.left(), top = panel.top(), w = panel.box->width, h = panel.box->height;
  std::vector<const Facts*> bodies, checks, buttons;
  for (const Facts& n : here) {
    if (n.text && !n.button && !n.picture && !n.toggle) bodies.push_back(&n);
    if (n.style == "checkbox" || (n.toggle && !n.picture)) checks.push_back(&n);
    if (n.text && n.button && !n.picture) buttons.push_back(&n);
  }
  const float padX = w * 0.05f, padY = h * 0.07f;
  // Rows are 14% of the height until five or more checks would crowd the panel. Dividing by two
  // more than their number then keeps two rows' worth of height free: five checks in a 0.08 high
  // panel get 0.0688 / 7, about 0.0098 each.
  const float rowH = checks.empty() ? 0 : std::min(h * 0.14f, (h - 2 * padY) / (checks.size() + 2.0f));
  const float buttonH = buttons.empty() ? 0 : std::min(h * 0.2f, w * 0.12f);
  const float bodyH = h - 2 * padY - checks.size() * rowH - (buttons.empty() ? 0 : buttonH + padY);
  float y = top - padY;
  std::set<std::string> seen;
  for (const Facts* body : bodies) {
    Placement& p = place[body->node];
    // Insertion fails when an earlier text in this panel shows the same words; that earlier one
    // stays visible.
    if (!seen.insert(body->text->shownText()).second) {
      p.hidden = true;
      continue;
    }
    p = {left + w / 2, y - bodyH / 2, w - 2 * padX, bodyH};
  }
  // The body takes its height once, however many texts there are. With no text at all the checks
  // start right at the top padding.
  if (!bodies.empty()) y -= bodyH;
  for (const Facts* check : checks) {
    const float cw = check->box ? check->box->width : w - 2 * padX;
    const float ch = check->box ? check->box->height : rowH;
    const float px = check->box ? check->box->pivotX : 0.5f, py = check->box ? check->box->pivotY : 0.5f;
    place[check->node] = {left + padX + px * cw, y - rowH / 2 + (py - 0.5f) * ch};
    y -= rowH;
  }
  if (!buttons.empty()) {
    const float gap = w * 0.04f;
    const float n = static_cast<float>(buttons.size());
    // Buttons share the padded width but stop at 40% of it each. In a 0.14 wide panel two buttons
    // could be 0.0602 wide and get 0.056, centred at x -0.0308 and 0.0308.
    const float bw = std::min(w * 0.4f, (w - 2 * padX - gap * (n - 1)) / n);
    const float total = bw * n + gap * (n - 1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      place[buttons[i]->node] = {left + (w - total) / 2 + bw / 2 + i * (bw + gap), top - h + padY + buttonH / 2, bw, buttonH};
    }
  }
}

// Handles children of a picture that is not a panel; the holder must have a box.
void layOutUnderPicture(const Facts& holder, const std::vector<Facts>& here, Layout& place) {
  const float left = holder.left(), top = holder.top(), w = holder.box->width, h = holder.box->height;
  for (const Facts& n : here) {
    if (n.style == "panel" && n.box && holder.style == "character") {
      // A panel at scale zero is placed as if at scale 1.
      const float scale = n.node->localScale().y != 0 ? n.node->localScale().y : 1;
      // Puts the panel's lower edge a tenth of the character's height above its head. For a 0.055
      // high character and a centred 0.02 panel at scale 1, y is 0.0275 + 0.0055 + 0.01 = 0.043.
      place[n.node] = {0, top + h * 0.1f + (1 - n.box->pivotY) * n.box->height * scale};
    } else if (n.text && !n.picture && holder.style == "checkbox") {
      place[n.node] = {left + h * 1.4f + (w - h * 1.6f) / 2, top - h / 2, w - h * 1.6f, h};
    } else if (n.text && !n.picture) {
      // The text box runs from 0.05 to 0.65 picture heights below the lower edge. The minimum of
      // three heights gives a caption under a narrow picture room to spread.
      place[n.node] = {left + w / 2, top - h - h * 0.35f, std::max(w * 2.4f, h * 3), h * 0.6f};
    }
  }
}

// Also runs where there is no board, since stacking panels and spreading characters apply to all
// siblings of a non-panel parent.
void layOutBoard(const std::vector<Facts>& siblings, Layout& place) {
  const Facts* board = nullptr;
  for (const Facts& n : siblings) {
    if (n.style == "board" && n.box && n.atOrigin()) {
      board = &n;
      break;
    }
  }
  float boardW = 0, boardH = 0;
  if (board) {
    // Multiplying by the board's own scale turns its size into the parent's units, which the
    // siblings' positions use.
    boardW = board->box->width * board->node->localScale().x;
    boardH = board->box->height * board->node->localScale().y;
    for (const Facts& n : siblings) {
      if (n.style == "qr" && n.atOrigin()) place[n.node] = {boardW * 0.36f, boardH * 0.36f};
    }
  }
  // Keys are positions rounded to 1/10000 of a unit, so tiny float differences do not split a
  // group.
  std::map<std::pair<long, long>, std::vector<const Facts*>> spots;
  for (const Facts& n : siblings) {
    if (n.style != "character" || !n.box) continue;
    const Vec3 p = n.node->localPosition();
    spots[{std::lround(p.x * 1e4), std::lround(p.y * 1e4)}].push_back(&n);
  }
  // Panels shown at one spot at once (a message over a checklist still open) stand one above the
  // other, in the scene's order, around that spot.
  std::map<std::pair<long, long>, std::vector<const Facts*>> stacks;
  for (const Facts& n : siblings) {
    if (n.style != "panel" || !n.box) continue;
    const Vec3 p = n.node->localPosition();
    stacks[{std::lround(p.x * 1e4), std::lround(p.y * 1e4)}].push_back(&n);
  }
  for (const auto& [spot, group] : stacks) {
    if (group.size() < 2) continue;
    const auto height = [](const Facts* n) {
      const float scale = n->node->localScale().y != 0 ? std::fabs(n->node->localScale().y) : 1;
      return n->box->height * scale;
    };
    const float gap = height(group.front()) * 0.08f;
    // Starts at minus one gap because n panels have n - 1 gaps between them. Two 0.08 high panels
    // give 0.16 + 0.0064 = 0.1664, and with centred pivots their origins land 0.0432 above and
    // below the spot.
    float total = -gap;
    for (const Facts* n : group) total += height(n) + gap;
    float top = total / 2;
    for (const Facts* n : group) {
      const Vec3 p = n->node->localPosition();
      place[n->node] = {p.x, p.y + top - n->box->pivotY * height(n)};
      top -= height(n) + gap;
    }
  }
  for (const auto& [spot, group] : spots) {
    if (group.size() < 2) continue;
    const Facts& first = *group.front();
    // The first character's width spaces the whole group. Subtracting (size - 1) / 2 centres the
    // row: three characters 0.04 wide beside a board stand at -0.064, 0 and 0.064 from the spot.
    const float step = first.box->width * first.node->localScale().x * (board ? 1.6f : 1.25f);
    for (std::size_t i = 0; i < group.size(); ++i) {
      const Vec3 p = group[i]->node->localPosition();
      const float x = p.x + (static_cast<float>(i) - (group.size() - 1) / 2.0f) * step;
      place[group[i]->node] = {x, board && group[i]->atOrigin() ? -boardH * 0.25f : p.y};
    }
  }
}

// Uses the first panel among the canvas's children; without one, the loose nodes keep their
// places.
void layOutScreenCanvas(const std::vector<Facts>& children, Layout& place) {
  const Facts* panel = nullptr;
  for (const Facts& n : children) {
    if (n.style == "panel" && n.box) {
      panel = &n;
      break;
    }
  }
  if (!panel) return;
  std::vector<const Facts*> loose;
  for (const Facts& n : children) {
    if (!n.picture && (n.text || n.toggle) && n.atOrigin()) loose.push_back(&n);
  }
  // Texts go before bare toggles; the stable sort keeps the scene's order within each kind.
  std::stable_sort(loose.begin(), loose.end(), [](const Facts* a, const Facts* b) { return a->text && !b->text; });
  const Vec3 p = panel->node->localPosition(), scale = panel->node->localScale();
  const float w = panel->box->width * scale.x, h = panel->box->height * scale.y;
  const float left = -panel->box->pivotX * w, top = panel->box->pivotY * h;
  // The places are offsets from the panel's own anchor point, so they follow the panel. A panel
  // without a screen entry is taken to hang from the middle of the screen.
  const float anchorX = panel->art && panel->art->onScreen ? panel->art->anchorX * kDesignWidth + panel->art->offsetX
                                                           : kDesignWidth / 2.0f;
  const float anchorY = panel->art && panel->art->onScreen ? panel->art->anchorY * kDesignHeight + panel->art->offsetY
                                                           : kDesignHeight / 2.0f;
  for (std::size_t i = 0; i < loose.size(); ++i) {
    Placement& at = place[loose[i]->node];
    // The first row is 30% down the panel and the second 60%. In the 64 x 48 language panel, hung
    // by its top right corner at scale 1, that is x -32 and y -14.4, then -28.8.
    at = {p.x + left + w / 2, p.y + top - h * (0.3f + 0.3f * i)};
    at.onScreen = true;
    at.anchorX = anchorX;
    at.anchorY = anchorY;
    if (panel->art && panel->art->onScreen) {
      at.anchorShareX = panel->art->anchorX;
      at.anchorShareY = panel->art->anchorY;
    }
  }
}

// `self` is the facts of the node laid out under, worked out once: by its parent's call, which
// passes its children's facts down.
void layOutUnder(const Facts& self, bool isRoot, Layout& place) {
  const SceneObject& parent = *self.node;
  std::vector<Facts> children;
  for (const SceneObject* child : parent.children()) {
    // An inactive child drops out with its whole subtree, so it takes no row or slot from its
    // siblings.
    if (child->activeInHierarchy()) children.push_back(factsOf(*child));
  }
  if (!children.empty()) {
    std::vector<Facts> here;
    for (const Facts& n : children) {
      if (n.atOrigin()) here.push_back(n);
    }
    // A panel's children follow the panel rules alone. A panel that could not be sized goes to the
    // other branch, where only the sibling rules apply.
    if (self.style == "panel" && self.box) {
      layOutPanel(self, here, place);
    } else {
      if (self.picture && self.box) layOutUnderPicture(self, here, place);
      layOutBoard(children, place);
    }
    // Runs last, so for loose texts and toggles its screen places replace any given above.
    if (isRoot && parent.isUiRect()) layOutScreenCanvas(children, place);
  }
  for (const Facts& child : children) layOutUnder(child, false, place);
}

}  // namespace

// The result is keyed by node address, so it must not outlive the scene or be reused after nodes
// change. Roots must not be null.
Layout layOut(const std::vector<SceneObject*>& roots) {
  Layout place;
  for (const SceneObject* root : roots) {
    if (root->activeInHierarchy()) layOutUnder(factsOf(*root), true, place);
  }
  return place;
}

}  // namespace ll::screen
