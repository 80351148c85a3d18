// Faults in content: a reference the scene left unset, a state the animator's controller lacks, a
// key the localization sheet lacks. Each is logged as a clear line, once for each time it
// matters, never once a frame; and the rest of the application goes on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "cardinfo/card_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "engine/localization/localization_table.h"
#include "tests/soak/harness.h"
#include "tracking/smooth_ar.h"

namespace ll::soak {
namespace {

// What must still work whatever else is broken: the language panel, and a card's dialog.
void expectTheRestGoesOn(Harness& run, bool cardDialogToo) {
  run.play("tap Localization.openBtn\nwait 0.6\ntoggle Localization.langToggle off\nframes 1");
  EXPECT_EQ(run.app().localization().currentLanguage(), "Russian");
  run.play("tap Localization.closeBtn\nwait 1.1");
  if (!cardDialogToo) return;
  run.play("show T-05 0.1 0 0.3\nwait 0.5\ntap T-05:Coins1\nwait 3");
  CardInfoDialog& dialog = *run.app().findComponents<CardInfoDialog>().front();
  EXPECT_TRUE(dialog.isOpened);
  EXPECT_FALSE(dialog.process);
}

struct UnsetReference {
  const char* name;
  std::function<void(Application&)> unset;  // clears the reference after the start
  const char* session;                      // what then reaches the component
  const char* component;                    // as the log names it
  bool cardDialogStillWorks;
};

class AMissingReference : public ::testing::TestWithParam<UnsetReference> {};

TEST_P(AMissingReference, IsLoggedWithoutFloodingTheLogAndTheRestGoesOn) {
  const UnsetReference& fault = GetParam();
  Harness run;
  fault.unset(run.app());
  run.play(fault.session);
  const std::vector<std::string> errors = run.errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_FALSE(run.logged(fault.component, LogLevel::Error).empty());
  for (const std::string& error : errors) {
    EXPECT_NE(error.find("the reference is not set"), std::string::npos) << error;
  }
  // Ten more seconds of the same fault add no line: it is not logged once a frame.
  run.play("wait 10");
  EXPECT_EQ(run.errors().size(), errors.size());
  expectTheRestGoesOn(run, fault.cardDialogStillWorks);
}

INSTANTIATE_TEST_SUITE_P(
    ContentFaults, AMissingReference,
    ::testing::Values(
        // Read by its follower every frame while the card is in view.
        UnsetReference{"FollowerContent",
                       [](Application& app) {
                         for (SmoothAR* f : app.findComponents<SmoothAR>()) {
                           if (f->object().name() == "T-01") f->arContent = nullptr;
                         }
                       },
                       "show T-01 0 0 0.3\nwait 2", "SmoothAR on T-01", true},
        // Read when a tap opens the dialog.
        UnsetReference{"DialogText",
                       [](Application& app) { app.findComponents<CardInfoDialog>().front()->txtInfo = nullptr; },
                       "show T-03 0 0 0.3\nwait 0.5\ntap T-03:Coins1\nwait 2", "CardInfoDialog on", false},
        // Read when the dialog flies.
        UnsetReference{"DialogTrail",
                       [](Application& app) { app.findComponents<CardInfoDialog>().front()->trail = nullptr; },
                       "show T-03 0 0 0.3\nwait 0.5\ntap T-03:Coins1\nwait 2", "CardInfoDialog on", false}),
    [](const ::testing::TestParamInfo<UnsetReference>& info) { return std::string(info.param.name); });

// Either dialog, its text label left unset: the flight cannot start.
struct BrokenDialog {
  const char* name;
  // Unsets the label; returns the dialog's `process` and `isOpened`.
  std::function<std::pair<bool*, bool*>(Application&)> breakIt;
  const char* show;  // brings an item with areas into view
  const char* area;
};

template <class Dialog>
std::pair<bool*, bool*> withoutText(Application& app) {
  Dialog& dialog = *app.findComponents<Dialog>().front();
  dialog.txtInfo = nullptr;
  return {&dialog.process, &dialog.isOpened};
}

class ADialogThatCannotOpen : public ::testing::TestWithParam<BrokenDialog> {};

TEST_P(ADialogThatCannotOpen, IsLeftNeitherOpenNorAnimatingAndTriesAgainAtTheNextTap) {
  const BrokenDialog& broken = GetParam();
  Harness run;
  const auto [process, opened] = broken.breakIt(run.app());
  run.play(std::string(broken.show) + "\nwait 0.5\ntap " + broken.area + "\nwait 1.5");
  EXPECT_FALSE(*process);
  EXPECT_FALSE(*opened);
  run.play(std::string("tap ") + broken.area + "\nwait 1.5");
  EXPECT_EQ(run.logged(broken.name, LogLevel::Error).size(), 2u) << "the second tap is not dropped";
  EXPECT_FALSE(*process);
}

INSTANTIATE_TEST_SUITE_P(ContentFaults, ADialogThatCannotOpen,
                         ::testing::Values(BrokenDialog{"CardInfoDialog", withoutText<CardInfoDialog>,
                                                        "show T-03 0 0 0.3", "T-03:Coins1"},
                                           BrokenDialog{"RegInfoDialog", withoutText<RegInfoDialog>,
                                                        "show Page-1 0 0 0.4", "Page-1:TableNum"}),
                         [](const ::testing::TestParamInfo<BrokenDialog>& info) { return std::string(info.param.name); });

TEST(ContentFaults, AStateTheControllerLacksIsLoggedOnceAndThePicturesStillFill) {
  ContentCopy content;
  content.edit("animators/using_cards.anim",
               "state Found clip=Found length=1.5\n  event 0 Show FoundBadge\n  event 1.5 Hide FoundBadge\n  to Idle\n",
               "");
  Harness run(content.load());
  run.play("show T-03 0 0 0.3\nwait 0.5\nqr T-03\nwait 2");
  const std::vector<std::string> errors = run.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("no state 'Found' in controller 'UsingCards'"), std::string::npos) << errors.front();
  run.play("expect Image[UsingContract].picture \"C-01\"");
  EXPECT_EQ(run.logged("expected").size(), 0u);
  expectTheRestGoesOn(run, true);
}

struct MissingKey {
  const char* name;
  const char* row;  // how the sheet's row starts; the row is removed
  const char* key;
  const char* session;  // what then asks for the key, more than once
};

class AKeyTheSheetLacks : public ::testing::TestWithParam<MissingKey> {};

TEST_P(AKeyTheSheetLacks, ShowsAsItselfAndIsLoggedOnceForTheWholeRun) {
  const MissingKey& fault = GetParam();
  ContentCopy content;
  content.removeLine("localization.csv", fault.row);
  Harness run(content.load());
  run.play(fault.session);
  const std::vector<std::string> lines = run.logged("missing localization key", LogLevel::Warning);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front(), std::string("missing localization key '") + fault.key + "'");
  EXPECT_TRUE(run.errors().empty()) << run.errors().front();
  expectTheRestGoesOn(run, true);
}

INSTANTIATE_TEST_SUITE_P(
    ContentFaults, AKeyTheSheetLacks,
    ::testing::Values(
        // A dialog's explanation: opened twice, in both languages.
        MissingKey{"DialogExplanation", "Card.Coins,", "Card.Coins",
                   "show T-03 0 0 0.3\nwait 0.5\ntap T-03:Coins1\nwait 1.5\nexpect CardInfoDialog.txtInfo.text "
                   "\"Card.Coins\"\ntap Localization.openBtn\nwait 0.6\ntoggle Localization.langToggle off\nframes 1\n"
                   "tap Localization.closeBtn\nwait 1.1\ntap T-03:Coins1\nwait 1.5\ntap T-03:Coins2\nwait 3"},
        // A label's text: read at the start and at every change of language.
        MissingKey{"PanelLabel", "Language.Label,", "Language.Label",
                   "tap Localization.openBtn\nwait 0.6\ntoggle Localization.langToggle off\nframes 1\n"
                   "toggle Localization.langToggle on\nframes 1\ntap Localization.closeBtn\nwait 1.1"}),
    [](const ::testing::TestParamInfo<MissingKey>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ll::soak
