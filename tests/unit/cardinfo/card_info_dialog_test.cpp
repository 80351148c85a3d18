// The card dialog on the default content: the cases a session cannot reach (a tag outside the
// area table, a slower background).

#include <gtest/gtest.h>

#include "cardinfo/card_info_dialog.h"
#include "content/default_content.h"
#include "engine/localization/localization_table.h"
#include "sim/kit/simulated_app.h"

namespace {

using namespace ll;

// Starts every test with card T-03 in view and its dialog at hand; area() finds a node by name
// below that card.
class CardInfoDialogOnTheDefaultContent : public ::testing::Test {
 protected:
  void SetUp() override {
    session.startUp();
    session.kit.show("T-03");
    // Fifteen frames for the card to be found and settle before anything on it is clicked.
    runSeconds(0.5);
    dialog = session.app().findComponents<CardInfoDialog>().at(0);
  }
  void runSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 1.1 s gives 33 frames even if the product falls
    // just below 33. The 30 must match the rate given to session.
    for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) session.app().runFrame();
  }
  SceneObject& area(const char* name) { return *session.app().findObject("T-03")->find(name); }

  content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  sim::SimulatedApp session{files, 30};
  CardInfoDialog* dialog = nullptr;
};

TEST_F(CardInfoDialogOnTheDefaultContent, ATagOutsideTheTableShowsTheTextShownLast) {
  SceneObject& unknown = session.app().createObject("Smudge", &area("Areas"));
  unknown.setTag("Smudge");

  // Each click is followed by 1.1 s, a little more than the 1 s flight, so that the next click
  // does not arrive during the movement.
  dialog->OnClick(unknown);
  runSeconds(1.1);
  EXPECT_TRUE(dialog->isOpened);
  EXPECT_EQ(dialog->txtInfo->shownText(), "") << "nothing was shown yet";
  dialog->OnClick(unknown);
  runSeconds(1.1);

  dialog->OnClick(area("Coins1"));
  runSeconds(1.1);
  dialog->OnClick(area("Coins1"));
  runSeconds(1.1);
  dialog->OnClick(unknown);
  runSeconds(1.1);
  EXPECT_EQ(dialog->txtInfo->shownText(), session.app().localization().localize("Card.Coins"));
}

TEST_F(CardInfoDialogOnTheDefaultContent, ASlowerBackgroundStillLetsTheOpeningEndAfterOneSecond) {
  // Three times the length of the flight: at 1.1 s the flight is over and the scale is below 4,
  // and at 3.1 s the scale has reached 4.
  dialog->duration = 3;
  dialog->OnClick(area("Coins1"));
  runSeconds(1.1);
  EXPECT_FALSE(dialog->process) << "the flight takes 1 s whatever the background's duration";
  EXPECT_LT(dialog->bgForScale->localScale().x, 4.0f) << "the background is still growing";
  runSeconds(2);
  EXPECT_FLOAT_EQ(dialog->bgForScale->localScale().x, 4.0f);
}

}  // namespace
