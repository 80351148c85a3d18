/*
 * Drives a simulated tracking kit frame by frame and checks the card events and the QR text kept
 * for the application. Tests show, hide or decode something through the kit, run frames, then read
 * the state through static functions that take the application. Handlers copy that state while
 * they run, because the order of state change and event is what matters. A second suite stores QR
 * texts in a scene that has no cards tracker.
 */
#include "tracking/cards_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tracking/cards_dictionary.h"
#include "unit/tracking/tracking_fixture.h"

// Outside namespace ll, so that the suites can be named after the components they test.
namespace {

using ll::TrackedItem;
using namespace std::string_literals;

// The trackers' part of the main scene: the kit's set-up, a dictionary and the card tracker over
// two cards.
class CardsTracker : public ll::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    {
      // The scope needs a block of its own: it has to close, with the dictionary and both targets
      // linked, before the first frame runs.
      ll::Application::BuildScope scope(app);
      addTrackingSetup();
      ll::SceneObject& trackers = app.createObject("Trackers");
      dictionary = &trackers.addComponent<ll::CardsDictionary>();
      auto& tracker = trackers.addComponent<ll::CardsTracker>();
      tracker.cardsDictionary = *dictionary;
      for (const char* name : {"T-01", "T-02"}) {
        cards.push_back(addItem(name));
        // The target is made from the follower itself, not from the vector's element, so later
        // growth of the vector does not matter.
        tracker.targets.emplace_back(*cards.back().follower);
      }
    }
    runFrames(1);
  }

  ll::CardsDictionary* dictionary = nullptr;
  std::vector<TrackedItem> cards;
};

TEST_F(CardsTracker, CardFoundHandlersSeeTheCardActive) {
  // Filled inside the handler: a check after the frame could not tell whether the card became
  // active before or after the event.
  std::vector<bool> activeInHandler;
  std::vector<ll::SmoothAR*> foundCards;
  ll::CardsTracker::CardFound(app).subscribe([&](ll::Ref<ll::SmoothAR> card) {
    activeInHandler.push_back(ll::CardsTracker::IsCardActive(app));
    foundCards.push_back(card.get());
  });
  showAt("T-02", {0, 0, 0.3f});
  runFrames(1);
  ASSERT_EQ(foundCards.size(), 1u);
  EXPECT_EQ(foundCards[0], cards[1].follower);
  EXPECT_TRUE(activeInHandler[0]);
}

TEST_F(CardsTracker, CardLostHandlersSeeTheCardInactiveAndItsQrTextWhichIsClearedAfterThem) {
  showAt("T-01", {0, 0, 0.3f});
  runFrames(1);
  kit.decodeText("T-01");
  runFrames(1);
  ASSERT_EQ(ll::CardsTracker::CurrentQRCode(app), "T-01");

  struct Seen {
    bool active;
    // Optional, so that a handler which finds no text at all is told apart from one that finds
    // some.
    std::optional<std::string> qr;
  };
  std::vector<Seen> seen;
  ll::CardsTracker::CardLost(app).subscribe([&](ll::Ref<ll::SmoothAR>) {
    seen.push_back({ll::CardsTracker::IsCardActive(app), ll::CardsTracker::CurrentQRCode(app)});
  });
  kit.hide("T-01");
  // Half a second outlasts the card's loss delay, so the event has been raised by the end of it.
  runSeconds(0.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].active);
  EXPECT_EQ(seen[0].qr, "T-01");
  // The handler still read T-01, and now the text is gone. A handler can therefore tell which code
  // went with the lost card, but code running after the event cannot.
  EXPECT_FALSE(ll::CardsTracker::CurrentQRCode(app).has_value());
  EXPECT_FALSE(ll::CardsTracker::IsCardActive(app));
}

// A QR text is whatever the printed code holds: it is kept byte for byte, and a line that quotes
// it (the dictionary's miss) stays one line of text.
TEST_F(CardsTracker, KeepsHostileQrTextsExactlyAndLogsEachOnOneLine) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The s suffix keeps what follows an embedded NUL: the first text has 10 bytes, where a plain
  // literal turned into a string would stop after 4.
  const std::vector<Case> cases = {
      {"NUL bytes", "T-01\0T-02\0"s},
      {"invalid UTF-8", "\xff\xfe T-\xc3\x28 \xe2\x82"s},
      {"newlines", "T-01\nT-02\r\nT-03\r"s},
      {"terminal escapes", "\x1b[2J\x1b]0;title\x07T-01\x7f"s},
      {"64 KiB", std::string(64 * 1024, 'Q')},
  };
  const std::string prefix = "Card '";
  const std::string suffix = "' not found in Cards Dictionary";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit.decodeText(c.text);
    runFrames(1);
    ASSERT_TRUE(ll::CardsTracker::CurrentQRCode(app).has_value());
    EXPECT_EQ(*ll::CardsTracker::CurrentQRCode(app), c.text);
    EXPECT_EQ(dictionary->GetCard(*ll::CardsTracker::CurrentQRCode(app)), nullptr);
    const std::string& line = app.log().lines().back().text;
    // A failure prints 200 bytes at the most, since one of the texts is 64 KiB long.
    EXPECT_TRUE(line.starts_with(prefix) && line.ends_with(suffix)) << line.substr(0, 200);
    // At least, not exactly, this size: control bytes may not stand in the line as they are, so
    // their written form can be longer than the text.
    EXPECT_GE(line.size(), prefix.size() + c.text.size() + suffix.size()) << "nothing of the text is lost";
  }
  for (const ll::LogLine& line : app.log().lines()) {
    for (char ch : line.text) {
      // Where char is signed, 0xff would be -1 and pass for a control byte; as unsigned char it is
      // 255.
      const auto byte = static_cast<unsigned char>(ch);
      ASSERT_FALSE(byte < 0x20 || byte == 0x7f) << "control byte " << int{byte} << " in a log line";
    }
  }
}

// Adds nothing to the fixture; it gives the suite its name.
class TrackingSetup : public ll::TrackingFixture {};

TEST_F(TrackingSetup, WritesTheQrStoreInASceneWithoutACardsTracker) {
  {
    ll::Application::BuildScope scope(app);
    addTrackingSetup();
  }
  runFrames(1);
  // No item exists in this scene, so storing a text does not depend on a card being found.
  kit.decodeText("T-05");
  runFrames(1);
  EXPECT_EQ(ll::CardsTracker::CurrentQRCode(app), "T-05");
  kit.decodeText("");  // a camera frame without text
  runFrames(1);
  EXPECT_EQ(ll::CardsTracker::CurrentQRCode(app), "T-05");
}

}  // namespace
