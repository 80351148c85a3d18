// The owner dialogs: one opens at a time, the shared ready flag drops taps while one moves, and the
// levels' HideAll, DialogOn and DialogOff act on all of them.

#include "cardinfo/owner_info_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/line_renderer.h"
#include "unit/tracking/tracking_fixture.h"

namespace {

using namespace ll;

// An owner as the levels lay one out: the marker with its button is the dialog's home; the dialog
// node is its own panel; the end marker and the trail sit beside it.
struct Owner {
  SceneObject* marker = nullptr;
  Button* button = nullptr;
  OwnerInfoDialog* dialog = nullptr;
  SceneObject* background = nullptr;
};

class OwnerInfoDialogTest : public TrackingFixture {
 protected:
  // Three owners under one group, each dialog registered by a first frame.
  void build(bool withPanels = true) {
    {
      Application::BuildScope scope(app);
      group = &app.createObject("Owners");
      for (const char* name : {"A", "B", "C"}) owners.push_back(addOwner(name, withPanels));
    }
    runFrames(1);
  }

  Owner addOwner(const char* name, bool withPanel) {
    Owner o;
    o.marker = &app.createObject(name, group);
    o.marker->setLocalPosition({static_cast<float>(owners.size()) * 3, 0, 0});
    o.button = &o.marker->addComponent<Button>();
    SceneObject& node = app.createObject(std::string(name) + "Dialog", o.marker);
    node.setUiRect(withPanel);
    o.background = &app.createObject("Background", &node);
    o.background->setLocalScale({0, 0, 0});
    SceneObject& end = app.createObject("End", o.marker);
    end.setLocalPosition({0.5f, 1, 0});
    SceneObject& trailNode = app.createObject("Trail", o.marker);
    trailNode.addComponent<LineRenderer>();
    auto& trail = trailNode.addComponent<TrailLocalOwners>();
    trail.FollowedObj = node;
    o.dialog = &node.addComponent<OwnerInfoDialog>();
    o.dialog->bgForScale = *o.background;
    o.dialog->end = end;
    o.dialog->trail = trail;
    o.button->bind(*o.dialog, "OnClick", Value(Ref<Button>(*o.button)));
    return o;
  }

  void tap(const Owner& o) { o.button->press(); }
  bool done() { return OwnerInfoDialog::Done(app); }

  SceneObject* group = nullptr;
  std::vector<Owner> owners;
};

TEST_F(OwnerInfoDialogTest, OpeningSlidesTheDialogToItsPlaceByTheEndMarkerWhileItsBackgroundGrows) {
  build();
  const Owner& a = owners[0];
  tap(a);
  EXPECT_TRUE(a.dialog->isOpened);
  EXPECT_FALSE(done());
  EXPECT_EQ(a.dialog->lastClickPos.get(), a.marker);
  EXPECT_TRUE(a.dialog->trail->trailState);
  runFrames(29);
  EXPECT_FALSE(done()) << "released only when the move ends";
  runFrames(1);
  EXPECT_TRUE(done());
  EXPECT_EQ(a.dialog->object().localPosition(), (Vec3{0.5f, -5, 0})) << "y is dialogMoveY less the end's y";
  EXPECT_EQ(a.background->localScale(), (Vec3{1.9f, 1.9f, 1}));
}

TEST_F(OwnerInfoDialogTest, AnotherOwnersTapClosesTheOpenDialogAndDropsATapDuringTheSlide) {
  build();
  const Owner &a = owners[0], &b = owners[1], &c = owners[2];
  tap(a);
  runSeconds(1);

  tap(b);
  EXPECT_TRUE(b.dialog->isOpened);
  EXPECT_FALSE(a.dialog->trail->trailState);
  runSeconds(0.5);
  tap(c);
  EXPECT_FALSE(c.dialog->isOpened) << "dropped while B slides out";
  runSeconds(0.5);
  EXPECT_TRUE(done());
  EXPECT_FALSE(a.dialog->isOpened);
  EXPECT_EQ(a.dialog->object().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(a.background->localScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(b.dialog->isOpened);
}

TEST_F(OwnerInfoDialogTest, TappingTheOpenDialogsButtonHangsItUnderTheButtonUntilItIsBackHome) {
  build();
  const Owner& b = owners[1];
  SceneObject& home = *b.dialog->object().parent();
  // A button apart from the home, so that hanging under it shows.
  SceneObject& otherButton = app.createObject("OtherButton", group);
  otherButton.setLocalPosition({0, -2, 0});
  tap(b);
  runSeconds(1);
  b.dialog->lastClickPos = otherButton;

  tap(b);
  EXPECT_FALSE(done());
  EXPECT_EQ(b.dialog->object().parent(), &otherButton);
  EXPECT_FALSE(b.dialog->trail->trailState);
  runFrames(29);
  EXPECT_TRUE(b.dialog->isOpened) << "open until the move ends";
  runFrames(1);
  EXPECT_TRUE(done());
  EXPECT_FALSE(b.dialog->isOpened);
  EXPECT_EQ(b.dialog->object().parent(), &home);
  EXPECT_EQ(b.dialog->object().position(), otherButton.position()) << "it went into the button";
  EXPECT_EQ(b.background->localScale(), (Vec3{0, 0, 0}));
}

// What the levels do: HideAll closes without going to the button and keeps taps out; DialogOff
// keeps an open dialog open but deaf; DialogOn lets taps in again either way.
TEST_F(OwnerInfoDialogTest, TheLevelsBlockAndReleaseTapsOnEveryDialog) {
  struct Case {
    const char* what;
    void (OwnerInfoDialog::*block)();
    bool staysOpen;
  };
  const std::vector<Case> cases = {
      {"HideAll", &OwnerInfoDialog::HideAll, false},
      {"DialogOff", &OwnerInfoDialog::DialogOff, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnerInfoDialog::shared(app) = {};  // this case's dialogs alone in the list
    owners.clear();
    build();
    const Owner &a = owners[0], &b = owners[1];
    tap(a);
    runSeconds(1);
    SceneObject* home = a.dialog->object().parent();

    (b.dialog->*c.block)();  // any one dialog speaks for all
    EXPECT_EQ(a.dialog->object().parent(), home) << "never sent to its button";
    runSeconds(1.1);
    EXPECT_EQ(a.dialog->isOpened, c.staysOpen);
    EXPECT_FALSE(done());
    tap(a);
    tap(b);
    runSeconds(1.1);
    EXPECT_EQ(a.dialog->isOpened, c.staysOpen) << "taps dropped";
    EXPECT_FALSE(b.dialog->isOpened) << "taps dropped";

    b.dialog->DialogOn();
    tap(b);
    EXPECT_TRUE(b.dialog->isOpened);
  }
}

TEST_F(OwnerInfoDialogTest, DisablingTheGroupHidesEveryDialogAndLeavesTapsRefused) {
  build();
  const Owner& a = owners[0];
  tap(a);
  runSeconds(1);
  group->setActive(false);
  runSeconds(1.1);
  EXPECT_FALSE(a.dialog->isOpened);
  EXPECT_EQ(a.background->localScale(), (Vec3{0, 0, 0}));
  group->setActive(true);
  tap(a);
  EXPECT_FALSE(a.dialog->isOpened);
}

// Released right after a hide, a dialog may open while the hide's own movement still runs; that
// movement must not land afterwards and mark the open dialog closed.
TEST_F(OwnerInfoDialogTest, ADialogOpenedRightAfterAHideAllStaysOpen) {
  build();
  const Owner& a = owners[0];
  a.dialog->HideAll();
  a.dialog->DialogOn();
  runSeconds(0.3);
  tap(a);
  runSeconds(1.5);
  EXPECT_TRUE(a.dialog->isOpened);
  EXPECT_EQ(a.background->localScale(), (Vec3{1.9f, 1.9f, 1}));
  EXPECT_EQ(a.dialog->object().localPosition(), (Vec3{0.5f, -5, 0}));
}

TEST_F(OwnerInfoDialogTest, ADialogWithoutAPanelOpensButCannotCloseAndSaysSo) {
  build(false);
  const Owner& a = owners[0];
  tap(a);
  runSeconds(1);
  tap(a);
  runSeconds(1.1);
  EXPECT_TRUE(a.dialog->isOpened);
  EXPECT_TRUE(done()) << "a close that cannot start keeps nothing blocked";
  EXPECT_EQ(countLog("Owner dialog without a panel: Owners/A/ADialog"), 1u);
}

}  // namespace
