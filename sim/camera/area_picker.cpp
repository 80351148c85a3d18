/*
 * Maps a clicked image pixel to the scene node it should press, trying the drawn controls first
 * and the printed items second. pickAt searches the controls and hands a hit to pickControl;
 * without a hit, pickField asks spotUnder for the item and field there and looks up the node of
 * that field. Nothing is kept between calls, so the controls and items passed in must describe the
 * frame the pixel was taken from. A miss on the items comes back as a Pick with its reason filled
 * in.
 */
#include "sim/camera/area_picker.h"

#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "content/kit_items.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "runner/member_access.h"

namespace ll::sim {

namespace {

// The pixel on the item's printed rectangle, in millimetres; none when the corners are degenerate.
std::optional<cv::Point2f> printedPoint(const camera::SeenItem& seen, const content::ItemLayout& layout,
                                        cv::Point2f pixel) {
  // The transform pairs points by index, so this order must match seen.corners: top-left,
  // top-right, bottom-right, bottom-left. For an 80 x 50 mm item shown upright at 2 pixels a
  // millimetre from (100, 100), pixel (180, 150) comes back as (40, 25).
  const std::vector<cv::Point2f> printed{{0, 0}, {layout.width, 0}, {layout.width, layout.height}, {0, layout.height}};
  const std::vector<cv::Point2f> corners(seen.corners.begin(), seen.corners.end());
  // A quad folded onto itself has no inverse worth using.
  if (std::abs(cv::contourArea(corners)) < 1) return std::nullopt;
  const cv::Mat toFrame = cv::getPerspectiveTransform(printed, corners);
  cv::Mat toPrinted;
  // cv::invert returns 0 for a singular matrix, which the area test alone does not rule out.
  if (cv::invert(toFrame, toPrinted, cv::DECOMP_LU) == 0) return std::nullopt;
  std::vector<cv::Point2f> out;
  cv::perspectiveTransform(std::vector<cv::Point2f>{pixel}, out, toPrinted);
  return out.front();
}

std::string millimetres(cv::Point2f p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f mm, %.0f mm)", p.x, p.y);
  return text;
}

}  // namespace

std::optional<ItemSpot> spotUnder(const std::vector<camera::SeenItem>& items, cv::Point2f pixel) {
  std::optional<ItemSpot> best;
  float bestDepth = 0;
  for (const camera::SeenItem& seen : items) {
    if (!seen.tracked) continue;
    const content::KitItem* item = content::findKitItem(seen.name);
    if (!item) continue;
    const content::ItemLayout& layout = content::layoutFor(*item);
    // Inside the printed quad as the frame shows it; the point test needs no inverse.
    const std::vector<cv::Point2f> quad(seen.corners.begin(), seen.corners.end());
    // The test gives 0 on an edge, so a pixel on the outline counts as inside.
    if (cv::pointPolygonTest(quad, pixel, false) < 0) continue;
    // Mapped before depths are compared, so an item that cannot be mapped never hides another one.
    const std::optional<cv::Point2f> mm = printedPoint(seen, layout, pixel);
    if (!mm) continue;
    // Of two items over one pixel the nearer one is on top.
    if (best && seen.position.z >= bestDepth) continue;
    ItemSpot spot;
    spot.item = item;
    spot.millimetres = *mm;
    for (const content::AreaRect& area : layout.areas) {
      // Left and top edges belong to the field, right and bottom do not: x 10 with width 20 takes
      // 10 but not 30, so fields that touch share no point.
      if (mm->x >= area.x && mm->x < area.x + area.width && mm->y >= area.y && mm->y < area.y + area.height) {
        spot.area = &area;
        break;
      }
    }
    best = spot;
    bestDepth = seen.position.z;
  }
  return best;
}

SessionCamera::Pick pickField(Application& app, const std::vector<camera::SeenItem>& items, cv::Point2f pixel) {
  SessionCamera::Pick pick;
  const std::optional<ItemSpot> spot = spotUnder(items, pixel);
  if (!spot) {
    pick.reason = "no tracked item under the pixel";
    return pick;
  }
  if (!spot->area) {
    pick.reason = spot->item->name + " has no field at " + millimetres(spot->millimetres);
    return pick;
  }
  // The name is set before the lookup, so a pick that finds no node still says which field was
  // hit.
  pick.name = spot->item->name + ":" + spot->area->tag;
  Selector selector;
  selector.what = Selector::InTarget{spot->item->name, spot->area->tag};
  selector.text = pick.name;
  try {
    pick.node = &MemberAccess(app).node(selector, MemberAccess::Control::Button);
  } catch (const ResolveError& e) {
    pick.reason = e.what();
  }
  return pick;
}

SessionCamera::Pick pickControl(SceneObject& node) {
  SessionCamera::Pick pick;
  pick.node = &node;
  pick.name = node.path();
  const Toggle* toggle = node.getComponent<Toggle>();
  // A node with both a Button and a Toggle is tapped, so toggleTo is set for a lone toggle, to the
  // opposite of its present state.
  if (toggle && !node.getComponent<Button>()) pick.toggleTo = !toggle->isOn();
  return pick;
}

SessionCamera::Pick pickAt(Application& app, const std::vector<DrawnControl>& controls,
                           const std::vector<camera::SeenItem>& items, cv::Point2f pixel) {
  for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
    // The list dates from the last painting; an entry whose node no longer resolves is passed
    // over.
    SceneObject* node = control->node.get();
    if (!node) continue;
    const std::vector<cv::Point2f> quad(control->corners.begin(), control->corners.end());
    if (cv::pointPolygonTest(quad, pixel, false) < 0) continue;
    return pickControl(*node);
  }
  return pickField(app, items, pixel);
}

}  // namespace ll::sim
