/*
 * Turns pixels into picks on a computed view of kit items and checks which node, name or reason
 * comes back. Item corners and target pixels come from the same millimetre positions, so a test
 * can aim at a field by its place in the layout and expect the picker to work back to it.
 * pickField is given seen items alone, while pickAt also gets drawn controls, which take the click
 * before the card beneath them. A running simulated application supplies the nodes.
 */
#include "sim/camera/area_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/kit_items.h"
#include "engine/ui/toggle.h"
#include "runner/member_access.h"
#include "sim/kit/simulated_app.h"

namespace ll::sim {
namespace {

content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

// A card facing the camera as the still-card clip shows it: centre (320, 240), 400 px tall, so a
// point (x mm, y mm) from its top-left corner is at (320 + (x - 30) * 400/90, 240 + (y - 45) * 400/90).
constexpr double kPxPerMm = 400.0 / 90;
// Corner (0, 0) lands at about (186.7, 40) and corner (60, 90) at about (453.3, 440), so the whole
// card lies inside a 640x480 frame.
cv::Point2f onStillCard(double xMm, double yMm) {
  return {static_cast<float>(320 + (xMm - 30) * kPxPerMm), static_cast<float>(240 + (yMm - 45) * kPxPerMm)};
}

// Corners go in the order top-left, top-right, bottom-right, bottom-left of the item itself. The
// depth becomes position.z, which decides between items that overlap.
camera::SeenItem seen(const std::string& name, std::array<cv::Point2f, 4> corners, float depth = 0.1f) {
  camera::SeenItem item;
  item.name = name;
  item.tracked = true;
  item.corners = corners;
  item.position = {0, 0, depth};
  return item;
}

camera::SeenItem stillCard(const std::string& name = "T-03") {
  return seen(name, {onStillCard(0, 0), onStillCard(60, 0), onStillCard(60, 90), onStillCard(0, 90)});
}

class AreaPicker : public ::testing::Test {
 protected:
  AreaPicker() : session_(defaultContent()) { session_.startUp(); }
  Application& app() { return session_.app(); }

 private:
  SimulatedApp session_;
};

// Throws on an unknown tag, so a misspelling or a changed layout fails with the tag's name. The
// item must be one that findKitItem knows, because its result is dereferenced directly.
const content::AreaRect& areaOf(const std::string& item, const std::string& tag) {
  for (const content::AreaRect& area : content::layoutFor(*content::findKitItem(item)).areas) {
    if (area.tag == tag) return area;
  }
  throw std::logic_error(item + " has no area " + tag);
}

TEST_F(AreaPicker, FindsTheFieldUnderAPixelOfAFacingCard) {
  // Every field of the card at its centre and just inside its top-left and bottom-right corners.
  const std::vector<camera::SeenItem> items{stillCard()};
  for (const content::AreaRect& area : content::layoutFor(*content::findKitItem("T-03")).areas) {
    // The fractions stay off 0 and 1 because rounding in the pixel conversion could put a point on
    // an exact edge to either side of it.
    for (auto [fx, fy] : {std::pair{0.5, 0.5}, std::pair{0.05, 0.05}, std::pair{0.95, 0.95}}) {
      SCOPED_TRACE(area.tag + " at " + std::to_string(fx));
      const SessionCamera::Pick pick = pickField(app(), items, onStillCard(area.x + fx * area.width, area.y + fy * area.height));
      ASSERT_NE(pick.node, nullptr) << pick.reason;
      EXPECT_EQ(pick.name, "T-03:" + area.tag);
      // The node `tap T-03:TAG` presses: tagged or named so.
      EXPECT_TRUE(pick.node->tag() == area.tag || pick.node->name() == area.tag) << pick.node->path();
    }
  }
}

TEST_F(AreaPicker, PicksNothingBesideTheCardBetweenItsFieldsOrOnItsQrCode) {
  const content::AreaRect& receiver = areaOf("T-03", "Receiver1Name");
  const content::AreaRect& coins = areaOf("T-03", "Coins1");
  const content::AreaRect& qr = content::layoutFor(*content::findKitItem("T-03")).qr;
  // The midpoint between the receiver field's right edge and the coins field's left edge, at the
  // height of the coins row. It is a gap only while the receiver field lies to the left of the
  // coins field.
  const double gapX = (receiver.x + receiver.width + coins.x) / 2, gapY = coins.y + coins.height / 2;
  const double qrX = qr.x + qr.width / 2, qrY = qr.y + qr.height / 2;
  // The expected reason gives the position in whole millimetres, so these cases also check that
  // the pixel was converted back to the right place on the card.
  auto noField = [](double x, double y) {
    char text[80];
    std::snprintf(text, sizeof text, "T-03 has no field at (%.0f mm, %.0f mm)", x, y);
    return std::string(text);
  };
  struct Case {
    cv::Point2f pixel;
    std::string reason;
  };
  // The second point is 1 mm past the 60 mm wide card: x is 320 + 31 * 400/90, about 457.8,
  // against a right edge at about 453.3.
  const Case cases[] = {
      {{50, 50}, "no tracked item under the pixel"},
      {onStillCard(61, 45), "no tracked item under the pixel"},
      {onStillCard(qrX, qrY), noField(qrX, qrY)},
      {onStillCard(gapX, gapY), noField(gapX, gapY)},
  };
  const std::vector<camera::SeenItem> items{stillCard()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const SessionCamera::Pick pick = pickField(app(), items, c.pixel);
    EXPECT_EQ(pick.node, nullptr) << pick.name;
    EXPECT_EQ(pick.reason, c.reason);
  }
  // Only the tracked flag differs from the card used above, and the pixel is 1 mm inside Coins1,
  // so nothing but that flag can prevent the pick.
  camera::SeenItem lost = stillCard();
  lost.tracked = false;
  EXPECT_EQ(pickField(app(), {lost}, onStillCard(coins.x + 1, coins.y + 1)).node, nullptr) << "an item no longer tracked";
}

TEST_F(AreaPicker, FindsTheFieldOfATiltedCardSeenInPerspective) {
  // The card 25 cm away, turned 50 degrees about its vertical axis and 20 about the horizontal,
  // through a 640x480 pinhole: its corners and the field centres projected alike.
  const cv::Matx33d k(500, 0, 320, 0, 500, 240, 0, 0, 1);
  // OpenCV reads rvec as one axis-angle turn, so the two angles combine into a single rotation of
  // about 53.9 degrees, not two turns in succession.
  const cv::Vec3d rvec(20 * CV_PI / 180, 50 * CV_PI / 180, 0), tvec(0.01, -0.02, 0.25);
  // Moves the origin to the card's centre and converts to metres, so (0, 0) becomes (-0.03,
  // -0.045, 0). Corners and targets share this projection; at such a tilt, equal steps on the card
  // are unequal in pixels, so the picker has to undo the perspective.
  auto project = [&](double xMm, double yMm) {
    std::vector<cv::Point2f> out;
    cv::projectPoints(std::vector<cv::Point3f>{{float((xMm - 30) / 1000), float((yMm - 45) / 1000), 0}}, rvec, tvec, k,
                      cv::noArray(), out);
    return out.front();
  };
  const std::vector<camera::SeenItem> items{seen("T-03", {project(0, 0), project(60, 0), project(60, 90), project(0, 90)})};
  for (const char* tag : {"Coins1", "SpenderSignature", "Receiver2Name", "ControlNumber"}) {
    SCOPED_TRACE(tag);
    const content::AreaRect& area = areaOf("T-03", tag);
    const SessionCamera::Pick pick = pickField(app(), items, project(area.x + area.width / 2, area.y + area.height / 2));
    EXPECT_EQ(pick.name, std::string("T-03:") + tag) << pick.reason;
  }
}

TEST_F(AreaPicker, TheNearerOfTwoOverlappingItemsIsTheOneClicked) {
  // A registry page lies under the card: each in turn is the nearer one.
  const content::AreaRect& coins = areaOf("T-03", "Coins1");
  const cv::Point2f pixel = onStillCard(coins.x + coins.width / 2, coins.y + coins.height / 2);
  const camera::SeenItem page = seen("Page-1", {cv::Point2f(0, 0), {640, 0}, {640, 480}, {0, 480}}, 0.2f);
  // Supplies the tag expected in the second pick, so the page's layout is not written into the
  // test. The assertion below makes sure the page really has a field under this pixel.
  const std::optional<ItemSpot> onPage = spotUnder({page}, pixel);
  ASSERT_TRUE(onPage && onPage->area);

  // Depth decides both times: the card at 0.1 is in front of the page at 0.2, then the card moved
  // to 0.3 is behind it.
  EXPECT_EQ(pickField(app(), {page, stillCard()}, pixel).name, "T-03:Coins1");
  camera::SeenItem farCard = stillCard();
  farCard.position.z = 0.3f;
  EXPECT_EQ(pickField(app(), {farCard, page}, pixel).name, "Page-1:" + onPage->area->tag);
}

TEST_F(AreaPicker, AControlDrawnOverTheCardTakesTheClickTheLastDrawnOnTop) {
  MemberAccess access(app());
  // Reads a component's member and returns the node that holds the component found there. A null
  // reference gives nullptr, which the assertion below catches; an object that is not a Component
  // makes the cast throw.
  auto nodeOf = [&](const char* type, const char* member) {
    MemberPath path{type, std::nullopt, {member}, std::string(type) + "." + member};
    Object* object = access.read(path).asObject();
    return object ? &dynamic_cast<Component&>(*object).object() : nullptr;
  };
  SceneObject* button = nodeOf("Localization", "openBtn");
  SceneObject* toggle = nodeOf("Localization", "langToggle");
  ASSERT_TRUE(button && toggle);
  // Read before picking, because a pick on a toggle reports the state a press would switch it to,
  // the opposite of this one.
  const bool wasOn = toggle->getComponent<Toggle>()->isOn();
  auto box = [](SceneObject& node, cv::Rect r) {
    return DrawnControl{node, {cv::Point2f(r.tl()), {float(r.br().x), float(r.y)}, cv::Point2f(r.br()), {float(r.x), float(r.br().y)}}};
  };
  // The list is in drawing order, so later entries lie on top. The toggle's box, x 400 to 420 and
  // y 160 to 190, is inside the button's, x 380 to 430 and y 150 to 200; where they overlap the
  // toggle must win.
  const std::vector<DrawnControl> controls{box(*button, {380, 150, 50, 50}), box(*toggle, {400, 160, 20, 30})};
  const std::vector<camera::SeenItem> items{stillCard()};

  const content::AreaRect& coins1 = areaOf("T-03", "Coins1");
  const content::AreaRect& coins2 = areaOf("T-03", "Coins2");
  const SessionCamera::Pick onToggle =
      pickAt(app(), controls, items, onStillCard(coins1.x + coins1.width / 2, coins1.y + coins1.height / 2));
  EXPECT_EQ(onToggle.node, toggle);
  EXPECT_EQ(onToggle.toggleTo, std::optional<bool>(!wasOn));
  // This pixel is in the button's box but left of and above the toggle's. It is on the card too,
  // so the button must win over the card.
  const SessionCamera::Pick onButton = pickAt(app(), controls, items, {385, 155});
  EXPECT_EQ(onButton.node, button);
  EXPECT_FALSE(onButton.toggleTo);
  // Coins2's centre is outside both boxes, so the pick falls through to the card although controls
  // were passed in.
  EXPECT_EQ(pickAt(app(), controls, items, onStillCard(coins2.x + coins2.width / 2, coins2.y + coins2.height / 2)).name,
            "T-03:Coins2")
      << "beside the controls";
}

}  // namespace
}  // namespace ll::sim
