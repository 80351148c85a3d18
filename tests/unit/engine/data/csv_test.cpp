/*
 * Checks the path from CSV text to a table: splitting text or a file into records, then matching
 * the records against a header row. Records carry the line on which they start, so that later
 * errors can name the place in the sheet. Malformed input is refused with a CsvError holding file,
 * line and reason, and the tests compare these parts one by one. Most tests run a table of named
 * cases through a single loop, where the name identifies the case that failed.
 */
#include "engine/data/csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ll {
namespace {

using Cells = std::vector<std::string>;

struct ExpectedRecord {
  // Counted from 1, and for a record that spans several lines it is the first of them.
  int line;
  Cells cells;
};

void expectRecords(const std::vector<CsvRecord>& actual, const std::vector<ExpectedRecord>& expected,
                   const std::string& context) {
  // A fatal failure returns from this helper only, so the caller's other cases still run. It also
  // keeps the loop from reading past the end of a shorter result.
  ASSERT_EQ(actual.size(), expected.size()) << context;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].line, expected[i].line) << context << ", record " << i;
    EXPECT_EQ(actual[i].cells, expected[i].cells) << context << ", record " << i;
  }
}

TEST(CsvReader, SplitsWellFormedTextIntoRecordsWithTheirStartingLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedRecord> records;
  };
  const Case cases[] = {
      {"plain LF", "a,b,c\n1,2,3\n", {{1, {"a", "b", "c"}}, {2, {"1", "2", "3"}}}},
      {"CRLF", "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"old Mac CR", "a\rb\r", {{1, {"a"}}, {2, {"b"}}}},
      {"no final line end", "a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"empty fields", ",,\na,\n,b\n", {{1, {"", "", ""}}, {2, {"a", ""}}, {3, {"", "b"}}}},
      {"empty lines skipped but counted", "a\n\n\r\n\nb\n\n", {{1, {"a"}}, {5, {"b"}}}},
      {"an empty quoted field is a record", "\"\"\n", {{1, {""}}}},
      {"spaces are data", " a , b \n", {{1, {" a ", " b "}}}},
      {"byte order mark skipped", "\xEF\xBB\xBFKey,Value\n", {{1, {"Key", "Value"}}}},
      {"quoted comma and quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{1, {"a,b", "say \"hi\""}}}},
      {"quoted field spans lines",
       "k,\"one\ntwo\n\nfour\"\nnext,x\n",
       {{1, {"k", "one\ntwo\n\nfour"}}, {5, {"next", "x"}}}},
      {"line ends inside quotes kept as written", "\"a\r\nb\"\r\nc\r\n", {{1, {"a\r\nb"}}, {3, {"c"}}}},
      {"quoted field at line end", "a,\"\"\nb\n", {{1, {"a", ""}}, {2, {"b"}}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) expectRecords(parseCsv(c.text, "t.csv"), c.records, c.name);
}

TEST(CsvReader, RefusesMalformedTextNamingTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reasonPart;
  };
  const Case cases[] = {
      {"quote in an unquoted field", "a,b\nc,d\"e\n", 2, "quote inside an unquoted field"},
      {"text after a closing quote", "a\n\"b\"c,d\n", 2, "text after a closing quote"},
      {"space after a closing quote", "\"b\" ,d\n", 1, "text after a closing quote"},
      {"unclosed quote reports where it opened", "a\nb,\"open\nmore\nlines\n", 2, "unclosed quote"},
      {"unclosed quote after an escaped quote", "\"x\"\"", 1, "unclosed quote"},
      {"text after a multi-line quoted field", "\"a\nb\"x\n", 2, "text after a closing quote"},
  };
  for (const Case& c : cases) {
    try {
      parseCsv(c.text, "sheet.csv");
      // Reached only if no exception was thrown. The failure is not fatal, so the remaining cases
      // are still tried.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.file(), "sheet.csv") << c.name;
      EXPECT_EQ(e.line(), c.line) << c.name;
      EXPECT_NE(e.reason().find(c.reasonPart), std::string::npos) << c.name << ": " << e.reason();
    }
  }
}

TEST(CsvReader, FormatsItsErrorsAsFileLineReason) {
  CsvError error("deck.csv", 7, "missing column 'X'");
  EXPECT_STREQ(error.what(), "deck.csv:7: missing column 'X'");
}

class CsvFile : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the directory does not stay behind.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir_);
    const std::string path = (dir_ / name).string();
    // Binary mode keeps line ends as given on platforms that would translate them. The temporary
    // stream closes at the end of this statement, so the file is complete before its path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Random so that builds running their tests at the same time do not share files.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("ll_csv_test_" + std::to_string(std::random_device{}()));
};

TEST_F(CsvFile, ReadsTheFileByteForByte) {
  const std::string path = write("sheet.csv", "\xEF\xBB\xBFKey,Text\r\nA,\"x\r\ny\"\r\n");
  expectRecords(readCsvFile(path), {{1, {"Key", "Text"}}, {2, {"A", "x\r\ny"}}}, path);
}

TEST_F(CsvFile, ReportsAFileThatCannotBeReadAtLineZero) {
  // The second case passes this directory itself as the path, so it has to exist. The first names
  // a file in it that is not created.
  std::filesystem::create_directories(dir_);
  const std::pair<std::string, std::string> cases[] = {
      {(dir_ / "absent.csv").string(), "cannot be read: No such file or directory"},
      {dir_.string(), "is a directory, not a file"},
  };
  for (const auto& [path, reason] : cases) {
    try {
      readCsvFile(path);
      ADD_FAILURE() << path << ": read";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.file(), path);
      // Zero cannot be a line of the text, since those count from 1; it stands for the file as a
      // whole.
      EXPECT_EQ(e.line(), 0);
      EXPECT_EQ(e.reason(), reason);
    }
  }
}

TEST(CsvTable, FindsColumnsByHeaderNameAndKeepsTheRowsAfterIt) {
  CsvTable table = CsvTable::fromRecords(parseCsv("\nName,Count\nx,1\ny,2\n", "t.csv"), "t.csv", {"Count"});
  EXPECT_EQ(table.header(), (Cells{"Name", "Count"}));
  EXPECT_EQ(table.headerLine(), 2);
  EXPECT_EQ(table.column("Name"), 0);
  EXPECT_EQ(table.column("Count"), 1);
  // Names are matched with their case, and a column that is not there gives -1 and no exception.
  EXPECT_EQ(table.column("count"), -1);
  expectRecords(table.rows(), {{3, {"x", "1"}}, {4, {"y", "2"}}}, "rows");
}

TEST(CsvTable, RefusesRecordsThatDoNotFitTheHeader) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reason;
  };
  const Case cases[] = {
      {"no header", "\n", 1, "the sheet is empty, it needs a header row"},
      {"missing required column", "\nA,C\n1,2\n", 2, "missing column 'B'"},
      {"duplicate column", "A,B,A\n", 1, "duplicate column 'A'"},
      {"too few cells", "A,B,C\n1,2,3\n1,2\n", 3, "row has 2 cells, the header has 3"},
      {"too many cells", "A,B\n1,2,3\n", 2, "row has 3 cells, the header has 2"},
      {"one cell", "A,B\n\n\n1\n", 4, "row has 1 cell, the header has 2"},
  };
  for (const Case& c : cases) {
    try {
      CsvTable::fromRecords(parseCsv(c.text, "t.csv"), "t.csv", {"A", "B"});
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name;
      EXPECT_EQ(e.reason(), c.reason) << c.name;
    }
  }
}

}  // namespace
}  // namespace ll
