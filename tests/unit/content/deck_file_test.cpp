/*
 * Checks how deck text in CSV form becomes a list of cards, and how a malformed deck is refused.
 * Most tests hand the text straight to parseDeck(); the last goes through readDeck() and a real
 * file. A refusal is a CsvError that carries file, line and reason separately and joined in its
 * message.
 */
#include "content/deck_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/data/csv.h"

namespace ll::content {
namespace {

TEST(DeckFile, RefusesAMalformedDeckNamingTheFileTheLineAndTheReason) {
  struct Case {
    const char* what;
    const char* text;
    int line;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing column", "TransactionNumber\nT-00\n", 1, "missing column 'UsingCards'"},
      {"too few cells", "TransactionNumber,UsingCards\nT-00,\nT-01\n", 3,
       "row has 1 cell, the header has 2"},
      {"too many cells", "TransactionNumber,UsingCards\nT-00,T-01,C-01\n", 2,
       "row has 3 cells, the header has 2"},
      {"empty number", "TransactionNumber,UsingCards\nT-00,\n,T-00\n", 3, "empty transaction number"},
      {"duplicate number", "TransactionNumber,UsingCards\nT-00,\nT-01,\n\nT-00,T-01\n", 5,
       "duplicate transaction number 'T-00', first on line 2"},
      {"duplicate of a row spanning lines",
       "TransactionNumber,UsingCards\n\"T-02\",\"T-01\nC-01\"\nT-02,\n", 4,
       "duplicate transaction number 'T-02', first on line 2"},
      {"unknown used card", "TransactionNumber,UsingCards\nT-03,T-01 T-99 C-01\n", 2,
       "unknown card 'T-99' in UsingCards (the kit's cards are T-00, T-01, T-02, T-03, T-04, T-05, T-06, C-01, C-02)"},
      {"unknown card number", "TransactionNumber,UsingCards\nT-00,\nPage-1,\n", 3,
       "unknown card 'Page-1' (the kit's cards are T-00, T-01, T-02, T-03, T-04, T-05, T-06, C-01, C-02)"},
      {"more used cards than boxes", "TransactionNumber,UsingCards\nT-04,T-02 T-03 C-02 C-01\n", 2,
       "T-04 lists 4 used cards, but the card has 3 boxes for them"},
      {"used cards on a card without boxes", "TransactionNumber,UsingCards\nT-00,T-01\n", 2,
       "T-00 lists 1 used card, but the card has 0 boxes for them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseDeck(c.text, "decks/deck.csv");
      // Reached only if the parser returned. An exception of another type is not caught below and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.file(), "decks/deck.csv");
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "decks/deck.csv:" + std::to_string(c.line) + ": " + c.reason);
    }
  }
}

TEST(DeckFile, SplitsThePicturesOnSpaces) {
  struct Case {
    const char* cell;
    std::vector<std::string> pictures;
  };
  // Spaces at the ends or in a row yield no empty names, and an empty cell yields an empty list.
  const std::vector<Case> cases = {
      {"T-00 T-01 C-01", {"T-00", "T-01", "C-01"}},
      {"", {}},
      {"  T-00   T-01 ", {"T-00", "T-01"}},
      {"C-02", {"C-02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    auto deck = parseDeck("TransactionNumber,UsingCards\nT-02,\"" + std::string(c.cell) + "\"\n", "deck.csv");
    ASSERT_EQ(deck.size(), 1u);
    EXPECT_EQ(deck[0]->transactionNumber, "T-02");
    EXPECT_EQ(deck[0]->usingCards, c.pictures);
  }
}

TEST(DeckFile, FindsItsColumnsByNameInAnyOrderAndKeepsTheRowOrder) {
  // The Notes column is unknown to the parser and is passed over. T-03 stays ahead of T-01, so
  // rows are not sorted by number.
  auto deck = parseDeck("UsingCards,Notes,TransactionNumber\nT-00 C-01,first,T-03\n,,T-01\n", "deck.csv");
  ASSERT_EQ(deck.size(), 2u);
  EXPECT_EQ(deck[0]->transactionNumber, "T-03");
  EXPECT_EQ(deck[0]->usingCards, (std::vector<std::string>{"T-00", "C-01"}));
  EXPECT_EQ(deck[1]->transactionNumber, "T-01");
  EXPECT_TRUE(deck[1]->usingCards.empty());
}

TEST(DeckFile, ReadDeckNamesThePathItWasGiven) {
  // A random name keeps test runs at the same time from sharing the file.
  std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ll_deck_" + std::to_string(random()) + ".csv");
  {
    // The inner block closes the stream, so the text is on disk before readDeck() opens it. Binary
    // mode keeps the line ends as written.
    std::ofstream out(path, std::ios::binary);
    out << "TransactionNumber,UsingCards\r\nT-00,\r\nT-00,\r\n";
  }
  try {
    readDeck(path.string());
    ADD_FAILURE() << "accepted";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.file(), path.string());
    EXPECT_EQ(e.line(), 3);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ll::content
