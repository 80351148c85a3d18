/*
 * Feeds LocalizationTable CSV sheets, mostly from strings and once from a file, and checks what it
 * accepts, how it looks texts up and which events it raises. Malformed sheets must end in a
 * CsvError with the line and the reason, while good ones give a table that starts in the first
 * language column. Lookups then follow the current language, with languageChanged, missingKey and
 * emptyText reporting through subscriptions.
 */
#include "engine/localization/localization_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace ll {
namespace {

// App.Empty has no Russian text, which lets the tests tell an empty cell from a missing key.
const char* const kSheet =
    "Key,English,Russian\n"
    "App.Loading,\"Loading the ledger…\",\"Загружаем реестр…\"\n"
    "App.Empty,Nothing here,\n";

TEST(LocalizationTable, RefusesMalformedSheetsNamingTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reasonPart;
  };
  const Case cases[] = {
      {"unclosed quote", "Key,English\nA,a\nB,\"open\nC,c\n", 3, "unclosed quote"},
      {"too few cells", "Key,English,Russian\nA,a,b\nB,b\n", 3, "row has 2 cells, the header has 3"},
      {"too many cells", "Key,English\nA,a,extra\n", 2, "row has 3 cells, the header has 2"},
      {"duplicate key", "Key,English\nA,a\n\nB,b\nA,again\n", 5, "duplicate key 'A', first on line 2"},
      {"empty key", "Key,English\nA,a\n,orphan\n", 3, "empty key"},
      {"header not starting with Key", "English,Key\nA,a\n", 1, "the header must start with 'Key'"},
      {"header in other case", "\nkey,English\n", 2, "the header must start with 'Key'"},
      {"no language column", "Key\nA\n", 1, "no language columns"},
      {"duplicate language", "Key,English,English\n", 1, "duplicate column 'English'"},
      {"unnamed language", "Key,English,\nA,a,b\n", 1, "a language column has no name"},
      {"empty sheet", "", 1, "needs a header row"},
  };
  for (const Case& c : cases) {
    try {
      LocalizationTable::fromCsv(c.text, "loc.csv");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.file(), "loc.csv") << c.name;
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
      // Only a part of the reason is compared here; expectRefused further down compares the whole
      // reason.
      EXPECT_NE(e.reason().find(c.reasonPart), std::string::npos) << c.name << ": " << e.reason();
    }
  }
}

TEST(LocalizationTable, KeepsQuotedCellsExactly) {
  // Quoting protects a comma and a line break inside a cell, and a doubled quote stands for one.
  // The row after them shows that parsing picks up again at the right place.
  LocalizationTable table = LocalizationTable::fromCsv(
      "Key,English\n"
      "Comma,\"one, two\"\n"
      "Lines,\"first\nsecond\"\n"
      "Quote,\"say \"\"yes\"\"\"\n"
      "After,plain\n",
      "loc.csv");
  struct Case {
    const char* key;
    std::string text;
  };
  for (const Case& c : {Case{"Comma", "one, two"}, Case{"Lines", "first\nsecond"},
                        Case{"Quote", "say \"yes\""}, Case{"After", "plain"}}) {
    EXPECT_EQ(table.localize(c.key), c.text) << c.key;
  }
  // Rows are counted, not lines: the cell with a line break spans two lines but belongs to one
  // key.
  EXPECT_EQ(table.size(), 4u);
}

TEST(LocalizationTable, StartsInTheFirstLanguageColumnAndSwitchesByName) {
  LocalizationTable table = LocalizationTable::fromCsv(kSheet, "loc.csv");
  // The languages keep the order of the header, and the first one becomes current without a call
  // to setCurrentLanguage.
  EXPECT_EQ(table.languages(), (std::vector<std::string>{"English", "Russian"}));
  EXPECT_EQ(table.currentLanguage(), "English");
  EXPECT_EQ(table.localize("App.Loading"), "Loading the ledger…");
  table.setCurrentLanguage("Russian");
  EXPECT_EQ(table.currentLanguage(), "Russian");
  EXPECT_EQ(table.localize("App.Loading"), "Загружаем реестр…");
  EXPECT_EQ(table.localize("App.Empty"), "");
}

TEST(LocalizationTable, RoundTripsCyrillicFromAFileByteForByte) {
  // The random number in the name keeps test runs that share the temporary folder from writing
  // over each other's file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("ll_loc_test_" + std::to_string(std::random_device{}()) + ".csv");
  // Saved the way spreadsheets save it: byte order mark and CRLF.
  std::ofstream(path, std::ios::binary)
      << "\xEF\xBB\xBFKey,English,Russian\r\n"
         "Greeting,Hello,\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
         "\xC2\xAB\xD0\xBC\xD0\xB8\xD1\x80\xC2\xBB\"\r\n";
  // The byte order mark has to be dropped before the header is read, or the first cell would not
  // equal "Key". The CRLF must not end up in the last cell either.
  LocalizationTable table = LocalizationTable::load(path.string());
  // Removed before the lookup, which therefore works from the text already loaded.
  std::filesystem::remove(path);
  table.setCurrentLanguage("Russian");
  EXPECT_EQ(table.localize("Greeting"),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xC2\xAB\xD0\xBC\xD0\xB8\xD1\x80\xC2\xBB");
}

TEST(LocalizationTable, RaisesLanguageChangedWithTheNameEvenForTheSameLanguage) {
  LocalizationTable table = LocalizationTable::fromCsv(kSheet, "loc.csv");
  std::vector<std::string> raised;
  table.languageChanged.subscribe([&](const std::string& name) { raised.push_back(name); });
  table.setCurrentLanguage("Russian");
  // Choosing the current language again still raises the event, so subscribers can't take a call
  // as proof of a change.
  table.setCurrentLanguage("Russian");
  table.setCurrentLanguage("English");
  EXPECT_EQ(raised, (std::vector<std::string>{"Russian", "Russian", "English"}));
}

TEST(LocalizationTable, RefusesAnUnknownLanguageNamingTheKnownOnesAndKeepsTheCurrentOne) {
  LocalizationTable table = LocalizationTable::fromCsv(kSheet, "loc.csv");
  int raised = 0;
  table.languageChanged.subscribe([&](const std::string&) { ++raised; });
  // Names are matched exactly: "russian" differs from "Russian" in case only and is refused, as is
  // the empty name.
  for (const char* name : {"German", "russian", ""}) {
    try {
      table.setCurrentLanguage(name);
      ADD_FAILURE() << "'" << name << "' accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("English, Russian"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(table.currentLanguage(), "English");
  // A refused name must fail before the event goes out; otherwise subscribers would refresh for a
  // language that was not set.
  EXPECT_EQ(raised, 0);
}

TEST(LocalizationTable, ReturnsAMissingKeyItselfAndReportsIt) {
  LocalizationTable table = LocalizationTable::fromCsv(kSheet, "loc.csv");
  std::vector<std::string> missing;
  table.missingKey.subscribe([&](const std::string& key) { missing.push_back(key); });
  EXPECT_FALSE(table.hasKey("App.Missing"));
  EXPECT_EQ(table.localize("App.Missing"), "App.Missing");
  table.setCurrentLanguage("Russian");
  EXPECT_TRUE(table.hasKey("App.Empty"));
  EXPECT_EQ(table.localize("App.Empty"), "");
  EXPECT_EQ(table.localize("App.Loading"), "Загружаем реестр…");
  // One entry only: asking hasKey about the missing key reports nothing, and neither does looking
  // up a key whose cell is empty.
  EXPECT_EQ(missing, (std::vector<std::string>{"App.Missing"}));
}

}  // namespace
}  // namespace ll

namespace ll {
namespace {

// Expects fromCsv to fail at the given line with exactly this reason. The languages are those the
// header must contain; with the default empty list none is asked for.
void expectRefused(const std::string& text, int line, const std::string& reason,
                   const std::vector<std::string>& languages = {}) {
  try {
    LocalizationTable::fromCsv(text, "loc.csv", languages);
    ADD_FAILURE() << reason << ": accepted";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.line(), line) << e.what();
    EXPECT_EQ(e.reason(), reason);
  }
}

TEST(LocalizationTable, RefusesBytesThatAreNotUtf8TextAtTheirLineAndColumn) {
  struct Case {
    std::string text;
    int line;
    std::string reason;
  };
  const std::string utf8 = "; the sheet must be UTF-8 text";
  const Case cases[] = {
      {"Key,English\nA,ab\xff\xfe\n", 2, "column 5: invalid UTF-8 byte 0xFF" + utf8},
      {"Key,English\r\nA,\xd0\x96\xd0\x96\xc0\xaf\n", 2, "column 5: an overlong UTF-8 form (byte 0xC0)" + utf8},
      {"Key,English\nA,\xe0\x80\xaf\n", 2, "column 3: an overlong UTF-8 form (byte 0xE0)" + utf8},
      {"Key,English\n\nA,\"x\ny\xed\xa0\x80\"\n", 4, "column 2: a UTF-16 surrogate written as UTF-8" + utf8},
      {"Key,English\rA,\xf4\x90\x80\x80\r", 2, "column 3: a code point past U+10FFFF" + utf8},
      {"Key,English\nA,\xe2\x80", 2, "column 3: a UTF-8 sequence cut short (byte 0xE2)" + utf8},
      {std::string("Key,English\nA,a\0b\n", 18), 2, "column 4: a NUL byte" + utf8},
      {"\xff\xfeK\0e\0y\0", 1, "the sheet is UTF-16, not UTF-8: save it as UTF-8"},
      {std::string("K\0e\0y\0,\0", 8), 1, "the sheet is UTF-16, not UTF-8: save it as UTF-8"},
  };
  for (const Case& c : cases) expectRefused(c.text, c.line, c.reason);
  // The counterpart to the refusals: a byte order mark, a four-byte character and a two-byte one
  // are all valid.
  EXPECT_EQ(LocalizationTable::fromCsv("\xEF\xBB\xBFKey,English\nA,\xf0\x9f\x98\x80 \xd0\x96\n", "loc.csv").size(), 1u);
}

TEST(LocalizationTable, NeedsEveryLanguageAskedForInItsHeader) {
  expectRefused("Key,English,Russisch\nA,a,b\n", 1,
                "missing column 'Russian': the header must name Key, English, Russian (it is Key,English,Russisch)",
                {"English", "Russian"});
  // The languages asked for have to be present, but their order in the header is free.
  EXPECT_EQ(LocalizationTable::fromCsv("Key,Russian,English\nA,a,b\n", "loc.csv", {"English", "Russian"}).size(), 1u);
}

TEST(LocalizationTable, ReportsAQuoteLeftOpenInTheMiddleOfTheSheetWhereItOpened) {
  expectRefused("Key,English,Russian\nA,\"open,a\nB,b,b\nC,\"c\",c\n", 2,
                "unclosed quote: the quoted field runs on to line 4 (close it with \")");
  expectRefused("Key,English\nA,\"open\n\"B\",b\n", 2, "unclosed quote: the quoted field runs on to line 3 (close it with \")");
}

TEST(LocalizationTable, AnEmptyCellIsShownEmptyAndRaisesEmptyText) {
  LocalizationTable table = LocalizationTable::fromCsv(kSheet, "loc.csv");
  std::vector<std::string> raised;
  table.emptyText.subscribe([&](const std::string& key, const std::string& language) {
    raised.push_back(key + "/" + language);
  });
  EXPECT_EQ(table.localize("App.Empty"), "Nothing here");
  table.setCurrentLanguage("Russian");
  EXPECT_EQ(table.localize("App.Empty"), "");
  EXPECT_EQ(table.localize("App.Loading"), "Загружаем реестр…");
  // The English lookup and the filled Russian cell raise nothing; the event carries the key and
  // the language whose cell is empty.
  EXPECT_EQ(raised, (std::vector<std::string>{"App.Empty/Russian"}));
}

}  // namespace
}  // namespace ll
