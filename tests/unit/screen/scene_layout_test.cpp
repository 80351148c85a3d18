/*
 * Builds small scenes out of pictures and texts and checks where layOut puts their objects. The
 * result is looked up by object address: an entry holds a new place or marks the object hidden,
 * and an object without an entry keeps its position in the scene. Each test sets up its situation
 * through art, components, parents and local positions, and calls layout() only after the last
 * change.
 */
#include "screen/scene_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/application.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace ll::screen {
namespace {

// Each test gets a fresh fixture, so objects made in one test cannot turn up in the layout of
// another.
class SceneLayout : public ::testing::Test {
 protected:
  // A null parent makes the object a root, which is where layout() starts.
  SceneObject& picture(const std::string& name, const std::string& art, SceneObject* parent) {
    SceneObject& node = app_.createObject(name, parent);
    node.addComponent<Image>().picture = art;
    return node;
  }
  SceneObject& text(const std::string& name, const std::string& words, SceneObject* parent) {
    SceneObject& node = app_.createObject(name, parent);
    node.addComponent<TextLabel>().text = words;
    return node;
  }
  Layout layout() { return layOut(app_.roots()); }

  Application app_;
};

TEST_F(SceneLayout, PutsABoardsQrInItsUpperRightCornerAndItsCharactersInARowAcrossItsLowerHalf) {
  SceneObject& content = app_.createObject("content");
  picture("Board", "level1_board", &content);
  SceneObject& qr = picture("Qr", "qr_code", &content);
  SceneObject& first = picture("Validator", "character_Validator", &content);
  SceneObject& second = picture("Validator 2", "character_SecondValidator", &content);
  const Layout place = layout();
  ASSERT_TRUE(place.count(&qr));
  // 0.26 × 0.36 = 0.0936 to the right and 0.24 × 0.36 = 0.0864 up.
  EXPECT_NEAR(place.at(&qr).x, 0.26f * 0.36f, 1e-5f);
  EXPECT_NEAR(place.at(&qr).y, 0.24f * 0.36f, 1e-5f);
  // Side by side, 1.6 widths apart, on the row a quarter of the board below its centre.
  ASSERT_TRUE(place.count(&first) && place.count(&second));
  // The centres are 0.04 × 1.6 = 0.064 apart; mirrored about zero, as the next check asks, they
  // sit at -0.032 and 0.032.
  EXPECT_NEAR(place.at(&second).x - place.at(&first).x, 0.04f * 1.6f, 1e-5f);
  EXPECT_NEAR(place.at(&first).x, -place.at(&second).x, 1e-5f);
  EXPECT_NEAR(place.at(&first).y, -0.24f * 0.25f, 1e-5f);
}

TEST_F(SceneLayout, LeavesAloneWhatTheSceneAlreadyPlaces) {
  SceneObject& content = app_.createObject("content");
  picture("Board", "level1_board", &content);
  SceneObject& qr = picture("Qr", "qr_code", &content);
  // The offset is what counts as already placed: left at zero, the same object is moved to the
  // corner, as in the test above.
  qr.setLocalPosition({0.05f, 0.0f, 0});
  SceneObject& lone = picture("Validator", "character_Validator", &content);
  const Layout place = layout();
  EXPECT_FALSE(place.count(&qr));
  EXPECT_FALSE(place.count(&lone)) << "a character alone on its spot keeps its place";
}

TEST_F(SceneLayout, StacksPanelsShownAtOneSpotOneAboveTheOtherInTheScenesOrder) {
  SceneObject& stage = app_.createObject("stage");
  SceneObject& checklist = picture("Checklist", "message_panel", &stage);
  SceneObject& message = picture("Message", "message_panel", &stage);
  SceneObject& elsewhere = picture("Elsewhere", "message_panel", &stage);
  elsewhere.setLocalPosition({0.3f, 0, 0});
  const Layout place = layout();
  ASSERT_TRUE(place.count(&checklist) && place.count(&message));
  // 0.08 tall each, 8% of that apart, centred on the spot they shared.
  EXPECT_NEAR(place.at(&checklist).y, 0.04f + 0.0032f, 1e-5f);
  // The gap is 0.08 × 0.08 = 0.0064, half of it on each side of zero, so the centres lie at 0.0432
  // and -0.0432.
  EXPECT_NEAR(place.at(&message).y, -0.04f - 0.0032f, 1e-5f);
  EXPECT_NEAR(place.at(&checklist).x, 0, 1e-6f);
  EXPECT_FALSE(place.count(&elsewhere)) << "a panel alone on its spot keeps its place";
}

TEST_F(SceneLayout, LaysAPanelsTextOverItsButtonsSideBySideAndDrawsRepeatedWordsOnce) {
  SceneObject& panel = picture("Message", "message_panel", nullptr);
  SceneObject& body = text("Body", "Is this card valid?", &panel);
  SceneObject& again = text("Shadow", "Is this card valid?", &panel);
  SceneObject& yes = text("Yes", "Yes", &panel);
  yes.addComponent<Button>();
  SceneObject& no = text("No", "No", &panel);
  no.addComponent<Button>();
  const Layout place = layout();
  ASSERT_TRUE(place.count(&body) && place.count(&yes) && place.count(&no) && place.count(&again));
  // Of two texts with equal words under one panel, the later one is hidden.
  EXPECT_TRUE(place.at(&again).hidden);
  const Placement &b = place.at(&body), &y = place.at(&yes), &n = place.at(&no);
  EXPECT_NEAR(y.y, n.y, 1e-6f);
  // Positions are centres, so half a width or height reaches the edge: the right edge of Yes must
  // lie left of the left edge of No.
  EXPECT_LT(y.x + y.width / 2, n.x - n.width / 2) << "the buttons overlap";
  EXPECT_LT(y.y + y.height / 2, b.y - b.height / 2) << "a button overlaps the text";
  // A lower bound of 0.112, so a wider text still passes.
  EXPECT_GT(b.width, 0.14f * 0.8f);
}

}  // namespace
}  // namespace ll::screen
