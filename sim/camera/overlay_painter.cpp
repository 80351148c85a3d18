/*
 * Paints the application's scene over a camera frame and records where its buttons and toggles
 * landed. paintOverlay copies the frame to a cairo canvas, lets one OverlayDrawing outline the
 * tracked items and draw the scene, and copies the result back. Viewpoint turns world points and
 * design-screen points into pixels; planeOf picks between them, or a panel held inside the frame,
 * and gives each node a map from its own plane to the frame. The walk goes from parent to child,
 * because a child's drawing relies on the box, shift and kept panel recorded for the nodes above
 * it.
 */
#include "sim/camera/overlay_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <opencv2/imgproc.hpp>
#include <string>
#include <unordered_map>

#include "content/kit_items.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "screen/node_box.h"
#include "screen/picture_art.h"
#include "screen/scene_layout.h"
#include "screen/view.h"
#include "sim/camera/frame_canvas.h"
#include "sim/camera/panel_fit.h"

namespace ll::sim {

namespace {

// Also the floor for depths that are divided by, which keeps sizes finite close to the camera.
constexpr double kNear = 0.01;  // metres in front of the camera below which nothing is drawn

// Where things land on the frame: the world through the pinhole at the main camera's pose, the
// screen (1280 x 720, y down) scaled to fit the frame and centred on it.
class Viewpoint {
 public:
  Viewpoint(const Application& app, const camera::Intrinsics& intrinsics, cv::Size frame)
      : k_(intrinsics.matrix) {
    if (const Camera* main = findMainCamera(app)) {
      position_ = main->object().position();
      inverse_ = inverse(main->object().rotation());
    }
    // The smaller ratio keeps the whole screen visible, with the spare space split evenly. On a
    // 640 x 480 frame the ratios are 0.5 and 0.667, so the scale is 0.5, screenX_ is 0 and
    // screenY_ is (480 - 360) / 2 = 60.
    screenScale_ = std::min(frame.width / double(screen::kDesignWidth), frame.height / double(screen::kDesignHeight));
    screenX_ = (frame.width - screen::kDesignWidth * screenScale_) / 2;
    screenY_ = (frame.height - screen::kDesignHeight * screenScale_) / 2;
  }

  // Distance along the viewing direction, not straight-line distance; negative behind the camera.
  double depth(Vec3 world) const { return (inverse_ * (world - position_)).z; }
  // The engine's Y is up, the image's y down.
  std::optional<cv::Point2d> world(Vec3 p) const {
    // In camera axes z points forward. With focal lengths of 800, no skew and the centre at (640,
    // 360), a point at (0.1, 0.05, 0.5) lands at 640 + 160 = 800 across and 360 - 80 = 280 down.
    const Vec3 c = inverse_ * (p - position_);
    if (c.z <= kNear) return std::nullopt;
    return cv::Point2d(k_(0, 0) * c.x / c.z + k_(0, 1) * -c.y / c.z + k_(0, 2), k_(1, 2) - k_(1, 1) * c.y / c.z);
  }
  cv::Point2d screen(double x, double y) const { return {screenX_ + x * screenScale_, screenY_ + y * screenScale_}; }
  double screenScale() const { return screenScale_; }
  double focal() const { return k_(1, 1); }

 private:
  cv::Matx33d k_;
  Vec3 position_;
  Quat inverse_;
  double screenScale_ = 1, screenX_ = 0, screenY_ = 0;
};

PlaneRect rectOf(const screen::NodeBox& box) {
  return {box.left(), box.top(), box.width, box.height};
}

// An Image takes precedence over a Sprite. The pointer leads into the component, and tint is left
// as it was when the node has neither.
const std::string* pictureOf(const SceneObject& node, Color* tint = nullptr) {
  if (const Image* image = node.getComponent<Image>()) {
    if (tint) *tint = image->color;
    return &image->picture;
  }
  if (const Sprite* sprite = node.getComponent<Sprite>()) {
    if (tint) *tint = sprite->color;
    return &sprite->picture;
  }
  return nullptr;
}


// Made for a single painting: the maps below fill up during the walk and are never cleared, and
// the plane maps it hands out refer back to this object.
class OverlayDrawing {
 public:
  OverlayDrawing(const Application& app, const camera::Intrinsics& intrinsics, cairo_t* cr, cv::Size size,
                 std::vector<DrawnControl>* controls)
      : app_(app), view_(app, intrinsics, size), cr_(cr), controls_(controls), frame_(size) {}

  void items(const std::vector<camera::SeenItem>& items) {
    for (const camera::SeenItem& item : items) {
      if (!item.tracked) continue;
      cairo_new_path(cr_);
      cairo_move_to(cr_, item.corners[0].x, item.corners[0].y);
      for (int i = 1; i < 4; ++i) cairo_line_to(cr_, item.corners[i].x, item.corners[i].y);
      cairo_close_path(cr_);
      cairo_set_source_rgba(cr_, 1, 1, 1, 0.45);
      cairo_set_line_width(cr_, 1.5);
      cairo_stroke(cr_);
    }
  }

  void scene() {
    // Must come before the walk, as place looks up each child in this layout.
    layout_ = screen::layOut(app_.roots());
    // The world far to near, then the screen's own UI over it.
    std::vector<std::pair<double, SceneObject*>> world;
    std::vector<SceneObject*> screen;
    for (SceneObject* root : app_.roots()) {
      if (!root->activeInHierarchy()) continue;
      if (root->isUiRect()) {
        screen.push_back(root);
      } else {
        // Roots are ordered as wholes, so the parts of one root keep their hierarchy order
        // whatever their own depths.
        world.emplace_back(meanDepth(*root), root);
      }
    }
    // There is no depth buffer, so nearer roots must be painted later: depths 0.4, 0.9 and 0.6 are
    // drawn as 0.9, 0.6, 0.4. The stable sort keeps the order of roots at equal depth, which stops
    // them swapping from frame to frame.
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, root] : world) visit(*root);
    for (SceneObject* root : screen) visit(*root);
  }

 private:
  // Averages the depth of the active nodes that show a picture or text. A root without such nodes,
  // for instance one with just a line, gets 0 and is drawn after the roots in front of the camera.
  double meanDepth(const SceneObject& root) const {
    double sum = 0;
    int count = 0;
    auto walk = [&](auto& self, const SceneObject& node) -> void {
      if (!node.activeInHierarchy()) return;
      if (pictureOf(node) || node.getComponent<TextLabel>()) {
        sum += view_.depth(node.position());
        ++count;
      }
      for (const SceneObject* child : node.children()) self(self, *child);
    };
    walk(walk, root);
    return count ? sum / count : 0;
  }

  // The node's plane on the frame: its world pose through the pinhole, or its screen pose from the
  // anchor its artwork (or an ancestor's) gives.
  PlaneMap planeOf(const SceneObject& node) const {
    // The pose is copied into the map together with the node's shift, so a map must be made after
    // the shift is known.
    const Vec3 position = node.position() + shiftOf(node);
    const Quat rotation = node.rotation();
    const Vec3 scale = node.lossyScale();
    if (const KeptPanel* kept = keptAbove(node)) {
      // Holding the pointer is sound because an unordered_map does not move its elements when it
      // grows, and entries are not erased.
      return [kept, position, rotation, scale](double x, double y) -> std::optional<cv::Point2d> {
        // Turns the world point back into the panel's own axes, then measures from the panel's
        // middle. At 1200 pixels a metre, a point 0.05 m right of the middle lands 60 pixels right
        // of centre.
        const Vec3 local = kept->inverse * (position + rotation * Vec3{float(x * scale.x), float(y * scale.y), 0} - kept->origin);
        return cv::Point2d(kept->centre.x + (local.x - kept->middle.x) * kept->pixelsPerMetre,
                           kept->centre.y - (local.y - kept->middle.y) * kept->pixelsPerMetre);
      };
    }
    if (!screen::isOnScreen(node)) {
      return [this, position, rotation, scale](double x, double y) {
        return view_.world(position + rotation * Vec3{float(x * scale.x), float(y * scale.y), 0});
      };
    }
    // Without on-screen artwork on the node or above it, positions count from the middle of the
    // design screen.
    cv::Point2d anchor(screen::kDesignWidth / 2.0, screen::kDesignHeight / 2.0);
    // The nearest one wins, starting with the node itself.
    for (const SceneObject* up = &node; up; up = up->parent()) {
      const std::string* picture = pictureOf(*up);
      const screen::PictureArt* art = picture ? screen::findPictureArt(*picture) : nullptr;
      if (art && art->onScreen) {
        anchor = {art->anchorX * screen::kDesignWidth + art->offsetX, art->anchorY * screen::kDesignHeight + art->offsetY};
        break;
      }
    }
    return [this, anchor, position, rotation, scale](double x, double y) -> std::optional<cv::Point2d> {
      // Positions are in design units with y up, the screen has y down: an anchor of (640, 360)
      // and a position of (100, 50) give (740, 310).
      const Vec3 p = position + rotation * Vec3{float(x * scale.x), float(y * scale.y), 0};
      return view_.screen(anchor.x + p.x, anchor.y - p.y);
    };
  }

  Vec3 shiftOf(const SceneObject& node) const {
    auto found = shifts_.find(&node);
    return found == shifts_.end() ? Vec3{} : found->second;
  }

  void visit(SceneObject& node) {
    if (!node.activeInHierarchy()) return;
    // The order matters: the panel is kept first because draw maps points through it, and draw
    // records the box that the children's texts fall back on. An inactive node ends the walk for
    // everything below it.
    keepOnFrame(node);
    draw(node);
    const Vec3 shift = shiftOf(node);
    for (SceneObject* child : node.children()) {
      // Each child inherits the shift first; place may then replace it with one worked out for
      // that child. Both happen before any child is visited.
      if (shift != Vec3{}) shifts_[child] = shift;
    }
    for (SceneObject* child : node.children()) place(node, *child);
    for (SceneObject* child : node.children()) visit(*child);
  }

  // A panel of the world drawn facing the frame, inside it (panel_fit.h): what lies in its plane
  // keeps its place in the panel, `pixelsPerMetre` to the metre, the panel's middle at `centre`.
  struct KeptPanel {
    // World position with the shift included, matching the positions that planeOf passes in.
    Vec3 origin;
    // Turns world offsets into the panel's axes, which takes its tilt out of the drawing.
    Quat inverse;
    Vec3 middle;  // the middle of its box, in its plane, in metres from its origin
    cv::Point2d centre;
    double pixelsPerMetre = 1;
  };

  // A panel of the world that would be drawn beyond the frame's edge is kept on it, with all it
  // holds (planeOf draws them through it). A panel inside a kept one moves with it.
  void keepOnFrame(const SceneObject& node) {
    // A node below a kept panel is left alone, since fitting it separately would tear it from its
    // place in the panel.
    if (screen::isOnScreen(node) || keptAbove(node)) return;
    const std::string* picture = pictureOf(node);
    const screen::PictureArt* art = picture ? screen::findPictureArt(*picture) : nullptr;
    if (!art || art->style != "panel") return;
    const std::optional<screen::NodeBox> box = screen::pictureBox(node, *picture);
    // No entry exists for this node yet, so planeOf still gives the ordinary projection, which is
    // what has to be tested against the frame.
    const std::optional<FrameQuad> quad = box ? quadOf(planeOf(node), rectOf(*box)) : std::nullopt;
    if (!quad) return;
    // Starting from infinities makes the first corner set both limits; the result is the upright
    // box around a quad that may be tilted.
    cv::Point2d low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    for (const cv::Point2d& corner : quad->corners) {
      low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
      high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    const Vec3 scale = node.lossyScale();
    const double depth = std::max(view_.depth(node.position()), kNear);
    const double width = box->width * std::abs(scale.x), height = box->height * std::abs(scale.y);
    // The size the panel would have if it faced the camera at its depth: 0.2 m wide at 0.5 m with
    // a focal length of 800 is 320 pixels.
    const cv::Size2d atDepth(view_.focal() * width / depth, view_.focal() * height / depth);
    const std::optional<cv::Rect2d> rect =
        keptRect(cv::Rect2d(low, high), atDepth, frame_, kKeptMarginShare * std::min(frame_.width, frame_.height));
    // With no rectangle the panel stays unkept and is drawn at its projected pose.
    if (!rect) return;
    const PlaneRect r = rectOf(*box);
    KeptPanel& kept = kept_[&node];
    kept.origin = node.position() + shiftOf(node);
    kept.inverse = inverse(node.rotation());
    // The box's top is measured with y up, so the middle lies half a height below it.
    kept.middle = {float((r.left + r.width / 2) * scale.x), float((r.top - r.height / 2) * scale.y), 0};
    kept.centre = {rect->x + rect->width / 2, rect->y + rect->height / 2};
    // One scale taken from the width serves both axes, so what the panel holds keeps its
    // proportions: 240 pixels for 0.2 m is 1200 pixels a metre.
    kept.pixelsPerMetre = rect->width / width;
  }

  // The search includes the node itself, so a kept panel is drawn through its own entry.
  const KeptPanel* keptAbove(const SceneObject& node) const {
    if (kept_.empty()) return nullptr;
    for (const SceneObject* up = &node; up; up = up->parent()) {
      if (auto found = kept_.find(up); found != kept_.end()) return &found->second;
    }
    return nullptr;
  }

  // Moves a child drawn elsewhere than the scene puts it, with everything under it.
  void placeChild(const SceneObject& parent, const SceneObject& child, Vec3 local) {
    // The parent's shift plus the gap between the wanted place and the scene's place. If the
    // parent is not shifted, the scene has the child at x 0.10 and the layout puts it at 0.13, the
    // shift is 0.03.
    shifts_[&child] = shiftOf(parent) + (parent.transformPoint(local) - child.position());
  }

  // Where the layout puts a child the scene gives no place: a text or control into a box in its
  // parent's plane (or on the screen), anything else moved with everything under it.
  void place(const SceneObject& parent, const SceneObject& child) {
    auto found = layout_.find(&child);
    if (found == layout_.end()) return;
    const screen::Placement& at = found->second;
    if (at.hidden) {
      // An entry holding none differs from having no entry: it suppresses a text or toggle, while
      // a missing entry lets draw find another box.
      slots_[&child] = std::nullopt;
    } else if (at.onScreen) {
      // The layout's y points up and the screen's down, hence the minus.
      screenPlaces_[&child] = {at.anchorX + at.x, at.anchorY - at.y};
    } else if (at.width > 0) {
      // The layout gives a centre, PlaneRect wants the left and top edges: centre (0, 10) with
      // size 200 x 40 becomes left -100, top 30.
      slots_[&child] = PlaneRect{at.x - at.width / 2, at.y + at.height / 2, at.width, at.height};
    } else {
      // The child's own z is kept, so its distance from the parent's plane is unchanged.
      placeChild(parent, child, {at.x, at.y, child.localPosition().z});
    }
  }

  void draw(SceneObject& node) {
    const PlaneMap plane = planeOf(node);
    if (const LineRenderer* line = node.getComponent<LineRenderer>()) drawLine(node, *line);
    Color tint;
    const std::string* picture = pictureOf(node, &tint);
    std::optional<screen::NodeBox> box;
    if (picture) {
      box = screen::pictureBox(node, *picture);
      if (box) {
        // Recorded before drawPicture, which may draw nothing, for example on the printed item's
        // own face; texts beneath the node still need the box.
        boxes_[&node] = *box;
        drawPicture(node, *picture, tint, plane, *box);
      }
    }
    const TextLabel* text = node.getComponent<TextLabel>();
    const Toggle* toggle = node.getComponent<Toggle>();
    // A node with a picture is finished here: a button or toggle on it is listed by drawPicture
    // and looks like its picture.
    if (picture || (!text && !toggle)) return;

    // A text or toggle without a picture: in the place its parent's picture gives it, else in
    // its parent's box at its own pose, else in a box of its own.
    PlaneMap where = plane;
    std::optional<PlaneRect> rect;
    if (auto place = screenPlaces_.find(&node); place != screenPlaces_.end()) {
      const cv::Point2d at = place->second;
      const Vec3 scale = node.lossyScale();
      where = [this, at, scale](double x, double y) -> std::optional<cv::Point2d> {
        // Scale applies around the centre that place stored, while the node's rotation is left
        // out.
        return view_.screen(at.x + x * scale.x, at.y - y * scale.y);
      };
      if (std::optional<screen::NodeBox> own = screen::freeBox(node, toggle && !text)) rect = rectOf(*own);
    } else if (auto slot = slots_.find(&node); slot != slots_.end()) {
      if (!slot->second) return;  // the same text as a sibling's, already drawn
      rect = *slot->second;
      where = planeOf(*node.parent());
    } else if (auto parentBox = node.parent() ? boxes_.find(node.parent()) : boxes_.end(); parentBox != boxes_.end()) {
      // The size comes from the parent's box but the plane stays the node's own, so a text set off
      // or turned from its parent keeps that pose.
      rect = rectOf(parentBox->second);
    } else if (std::optional<screen::NodeBox> own = screen::freeBox(node, toggle && !text)) {
      rect = rectOf(*own);
    }
    if (!rect) return;
    const std::optional<FrameQuad> quad = quadOf(where, *rect);
    // A node that cannot be seen is not listed either, so it cannot be clicked.
    if (!quad) return;
    listControl(node, *quad);
    if (toggle && !text) {
      drawToggle(*toggle, *quad);
      return;
    }
    const Rgba base = inkAround(node);
    if (node.getComponent<Button>()) {
      // A labelled button: a chip with its label.
      const bool live = node.getComponent<Button>()->interactable;
      cairo_save(cr_);
      // The path is built in design units and filled after the restore; cairo keeps the path
      // through it, and a later stroke would not be distorted by the map.
      cairo_transform(cr_, &quad->design);
      cairo_new_path(cr_);
      // The ends are half circles: with a design height of 200, r is 100, the centres sit at x 100
      // and 900, and the label may be at most 110 units high.
      const double h = quad->designHeight, r = h / 2;
      cairo_arc(cr_, r, r, r, M_PI / 2, 3 * M_PI / 2);
      cairo_arc(cr_, kDesignWidth - r, r, r, -M_PI / 2, M_PI / 2);
      cairo_close_path(cr_);
      cairo_restore(cr_);
      setColour(cr_, {0.184, 0.49, 0.882, text->color.a * (live ? 1 : 0.55)});
      cairo_fill(cr_);
      drawText(cr_, text->shownText(), *quad, tinted({1, 1, 1, 1}, text->color), {true, false, quad->designHeight * 0.55});
      return;
    }
    const SceneObject* parent = node.parent();
    const std::string* parentPicture = parent ? pictureOf(*parent) : nullptr;
    const screen::PictureArt* parentArt = parentPicture ? screen::findPictureArt(*parentPicture) : nullptr;
    TextStyle style;
    style.left = parentArt && parentArt->style == "checkbox";
    drawText(cr_, text->shownText(), *quad, tinted(base, text->color), style);
  }

  // Called as each control is drawn, so the list is in painting order and a child follows its
  // parent. Pickers rely on this by searching from the end. The corners are those of the quad,
  // even for a control drawn round.
  void listControl(SceneObject& node, const FrameQuad& quad) {
    if (!controls_ || (!node.getComponent<Button>() && !node.getComponent<Toggle>())) return;
    DrawnControl control;
    control.node = node;
    for (int i = 0; i < 4; ++i) control.corners[i] = cv::Point2f(quad.corners[i]);
    controls_->push_back(control);
  }

  // Looks for the nearest picture at or above the node and takes its ink. If the artwork does not
  // know that picture the search stops there, and the dark default is used.
  Rgba inkAround(const SceneObject& node) const {
    for (const SceneObject* up = &node; up; up = up->parent()) {
      const std::string* picture = pictureOf(*up);
      if (!picture) continue;
      if (const screen::PictureArt* art = screen::findPictureArt(*picture)) return parseCss(art->ink);
      break;
    }
    return parseCss("#1e2433");
  }

  void drawPicture(SceneObject& node, const std::string& picture, Color tint, const PlaneMap& plane,
                   const screen::NodeBox& box) {
    // A picture faded out this far is neither drawn nor listed, so it takes no clicks.
    if (tint.a <= 0.003) return;
    // The printed face of the item the content lies on is what the camera already shows.
    const content::KitItem* item = content::findKitItem(picture);
    // The test needs the root to bear the picture's name, so the same face under another root is
    // still drawn.
    if (item && node.root().name() == picture) return;
    const std::optional<FrameQuad> quad = quadOf(plane, rectOf(box));
    if (!quad) return;
    listControl(node, *quad);
    const screen::PictureArt* art = screen::findPictureArt(picture);
    if (!art) {
      // A used card's picture, a ghost copy's face or a picture the artwork does not know: a
      // labelled paper box.
      quadPath(cr_, *quad);
      setColour(cr_, tinted({0.99, 0.97, 0.92, 0.95}, tint));
      cairo_fill_preserve(cr_);
      setColour(cr_, tinted({0.35, 0.25, 0.15, 1}, tint));
      cairo_set_line_width(cr_, 1.5);
      cairo_stroke(cr_);
      // An empty picture name is replaced by the node's name, so the box is labelled with
      // something that identifies it.
      drawText(cr_, picture.empty() ? node.name() : picture, *quad, tinted({0.35, 0.25, 0.15, 1}, tint), {true});
      return;
    }
    const Rgba fill = tinted(parseCss(art->fill), tint);
    const Rgba ink = tinted(parseCss(art->ink), tint);
    const std::string& style = art->style;
    // Drawn as a bare outline, so what lies under it stays visible.
    if (style == "glow") {
      quadPath(cr_, *quad);
      setColour(cr_, fill);
      cairo_set_line_width(cr_, 4);
      cairo_stroke(cr_);
      return;
    }
    const bool round = style == "coin" || style == "roundbutton" || style == "globe" || style == "owner";
    if (round) {
      ellipsePath(cr_, *quad);
    } else {
      quadPath(cr_, *quad);
    }
    setColour(cr_, fill);
    if (style == "rect" || style == "board") {
      cairo_fill(cr_);
      if (style == "board") {
        // cairo_fill consumed the path, so the border needs it built again; the other branch uses
        // fill_preserve instead.
        quadPath(cr_, *quad);
        setColour(cr_, ink);
        cairo_set_line_width(cr_, 2);
        cairo_stroke(cr_);
      }
    } else {
      cairo_fill_preserve(cr_);
      setColour(cr_, ink);
      cairo_set_line_width(cr_, 1.5);
      cairo_stroke(cr_);
    }
    if (style == "close") {
      drawText(cr_, "\u00d7", *quad, ink, {true});
    } else if (!art->caption.empty()) {
      const bool below = style == "character";
      if (below) {
        // A character's name on its lower edge, the picture itself left to the fill.
        const PlaneRect r = rectOf(box);
        // The strip is the lowest quarter: with top 50 and height 100 it runs from -25 down to
        // -50. It goes through the same plane map, so it tilts with the picture.
        if (auto label = quadOf(plane, PlaneRect{r.left, r.top - r.height * 0.75, r.width, r.height * 0.25})) {
          drawText(cr_, art->caption, *label, ink, {true});
        }
      } else {
        drawText(cr_, art->caption, *quad, ink, {true});
      }
    }
  }

  void drawToggle(const Toggle& toggle, const FrameQuad& quad) {
    quadPath(cr_, quad);
    setColour(cr_, toggle.isOn() ? Rgba{0.18, 0.62, 0.36, 0.95} : Rgba{1, 1, 1, 0.9});
    cairo_fill_preserve(cr_);
    // A toggle that cannot be used is shown by a half-transparent border and tick state as usual.
    setColour(cr_, {0.17, 0.17, 0.17, toggle.interactable ? 1.0 : 0.5});
    cairo_set_line_width(cr_, 1.5);
    cairo_stroke(cr_);
    if (toggle.isOn()) drawText(cr_, "\u2713", quad, {1, 1, 1, 1}, {true});
  }

  void drawLine(const SceneObject& node, const LineRenderer& line) {
    if (line.points().size() < 2 || line.color.a <= 0.003) return;
    const bool screen = screen::isOnScreen(node);
    // World-space points already say where they are, so a shift is added to points given in the
    // node's own space alone.
    const Vec3 shift = line.useWorldSpace ? Vec3{} : shiftOf(node);
    std::vector<cv::Point2d> points;
    double depth = 0;
    for (const Vec3& point : line.points()) {
      const Vec3 world = line.useWorldSpace ? point : node.transformPoint(point) + shift;
      std::optional<cv::Point2d> at;
      if (screen) {
        at = view_.screen(screen::kDesignWidth / 2.0 + world.x, screen::kDesignHeight / 2.0 - world.y);
      } else {
        // Points too near or behind the camera are dropped, and the neighbours that remain are
        // joined directly.
        at = view_.world(world);
        // Overwritten for each point, so the width below follows the depth of the last one.
        depth = view_.depth(world);
      }
      if (at) points.push_back(*at);
    }
    if (points.size() < 2) return;
    const Vec3 s = node.lossyScale();
    const double width = line.useWorldSpace ? line.width : line.width * std::max(std::fabs(s.x), std::fabs(s.y));
    // A 0.005 m line at 0.5 m with a focal length of 800 is 8 pixels wide; anything thinner than 2
    // pixels is drawn at 2 so that it stays visible.
    const double pixels = std::max(2.0, screen ? width * view_.screenScale() : view_.focal() * width / std::max(depth, kNear));
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr_, 20 / 255.0, 30 / 255.0, 60 / 255.0, 0.45 * line.color.a);
    // A dark edging 1.25 pixels wide on either side sets the line off from the picture; the path
    // is preserved for the coloured stroke over it.
    cairo_set_line_width(cr_, pixels + 2.5);
    cairo_stroke_preserve(cr_);
    setColour(cr_, {line.color.r, line.color.g, line.color.b, line.color.a});
    cairo_set_line_width(cr_, pixels);
    cairo_stroke(cr_);
  }

  const Application& app_;
  Viewpoint view_;
  cairo_t* cr_;
  std::vector<DrawnControl>* controls_;
  cv::Size frame_;
  std::unordered_map<const SceneObject*, screen::NodeBox> boxes_;  // pictures drawn so far, for their children
  screen::Layout layout_;
  std::unordered_map<const SceneObject*, std::optional<PlaneRect>> slots_;  // none: not drawn
  std::unordered_map<const SceneObject*, cv::Point2d> screenPlaces_;
  std::unordered_map<const SceneObject*, Vec3> shifts_;  // world offsets of what is drawn moved  // centres on the 1280 x 720 screen
  std::unordered_map<const SceneObject*, KeptPanel> kept_;
};

}  // namespace

// Draws into frame in place, which must be 8-bit BGR or the assertion throws. Pass null for
// controls when clicks are not needed.
void paintOverlay(const Application& app, const camera::Intrinsics& intrinsics,
                  const std::vector<camera::SeenItem>& items, cv::Mat& frame,
                  std::vector<DrawnControl>* controls) {
  // Cleared before the empty-frame return, so controls from an earlier painting do not stay
  // clickable.
  if (controls) controls->clear();
  if (frame.empty()) return;
  CV_Assert(frame.type() == CV_8UC3);
  Canvas canvas(frame);
  OverlayDrawing drawing(app, intrinsics, canvas.cr(), frame.size(), controls);
  drawing.items(items);
  drawing.scene();
  canvas.copyTo(frame);
}

}  // namespace ll::sim
