/*
 * Looks cards up by number in a dictionary component that a real Application indexes, and reads
 * misses back from that application's log. Two tests fill the dictionary inside a build scope; the
 * one with a duplicate goes through scene loading and frames instead, so that an error escaping
 * the indexing would surface from runFrame. Hits are compared as shared pointers, so an equal copy
 * of a card would not pass.
 */
#include "tracking/cards_dictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"

namespace ll {
namespace {

using Deck = std::vector<std::shared_ptr<const Card>>;

std::shared_ptr<const Card> card(std::string number, std::vector<std::string> pictures = {}) {
  return std::make_shared<const Card>(Card{std::move(number), std::move(pictures)});
}

// The dictionary is indexed when its scene is built, as the main scene builds it.
CardsDictionary& buildDictionary(Application& app, const Deck& deck) {
  // The cards are assigned while the scope is open. It closes as the function returns, and the
  // deck has to be in place by then to be indexed.
  Application::BuildScope scope(app);
  auto& dictionary = app.createObject("Trackers").addComponent<CardsDictionary>();
  dictionary.cards = deck;
  return dictionary;
}

TEST(CardsDictionary, FindsACardByItsNumber) {
  Application app;
  const Deck deck = {card("T-00"), card("T-01"), card("T-02", {"T-00", "T-01", "C-01"})};
  CardsDictionary& dictionary = buildDictionary(app, deck);
  EXPECT_EQ(dictionary.GetCard("T-02"), deck[2]);
  EXPECT_EQ(dictionary.GetCard("T-00"), deck[0]);
  EXPECT_TRUE(app.log().lines().empty());
}

TEST(CardsDictionary, LogsAnUnknownNumberAndFindsNothing) {
  Application app;
  CardsDictionary& dictionary = buildDictionary(app, {card("T-00"), card("T-01")});
  // The match is exact: a lower-case letter or a trailing space is enough to miss.
  for (const std::string number : {"T-99", "", "t-01", "T-01 "}) {
    SCOPED_TRACE("'" + number + "'");
    EXPECT_EQ(dictionary.GetCard(number), nullptr);
    ASSERT_FALSE(app.log().lines().empty());
    EXPECT_EQ(app.log().lines().back().text, "Card '" + number + "' not found in Cards Dictionary");
  }
  // Four lookups, four lines: building the dictionary logs nothing and a miss logs once.
  EXPECT_EQ(app.log().lines().size(), 4u);
}

TEST(CardsDictionary, DuplicateNumberEndsTheIndexingThereAndIsLoggedNotThrownOutOfTheFrame) {
  // The duplicate stands third of four, so there are cards before it that must be found and one
  // behind it that must not.
  const Deck deck = {card("T-00"), card("T-01"), card("T-00", {"C-02"}), card("T-02")};
  Application app;
  CardsDictionary* dictionary = nullptr;
  app.setScenes({{"Before", [](Application&) {}},
                 {"Cards", [&](Application& a) {
                    dictionary = &a.createObject("Trackers").addComponent<CardsDictionary>();
                    dictionary->cards = deck;
                  }}});
  // Scene 0 only gets the application running. The pointer stays null until scene 1 is built
  // during the frames below.
  app.start(0);
  app.loadSceneAsync(1);
  EXPECT_NO_THROW(for (int i = 0; i < 5; ++i) app.runFrame());
  ASSERT_NE(dictionary, nullptr);

  EXPECT_EQ(dictionary->GetCard("T-00"), deck[0]) << "the first record of a number is the one found";
  EXPECT_EQ(dictionary->GetCard("T-01"), deck[1]);
  EXPECT_EQ(dictionary->GetCard("T-02"), nullptr) << "cards after the duplicate are not indexed";

  // The miss on T-02 above is logged too, but not as an error, so the level has to be checked
  // before counting.
  int errors = 0;
  for (const LogLine& line : app.log().lines()) {
    if (line.level != LogLevel::Error) continue;
    ++errors;
    EXPECT_NE(line.text.find("'T-00'"), std::string::npos) << line.text;
  }
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace ll
