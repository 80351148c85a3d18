/*
 * Checks that looking up a text that is empty or has no key warns once, however often it is asked
 * for. It installs the default content with a tiny sheet of its own and reads the warnings back
 * from the application's log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/default_content.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"

namespace ll::content {
namespace {

// Keeps the order of logging, which the comparison below relies on.
std::vector<std::string> warnings(Application& app) {
  std::vector<std::string> out;
  for (const LogLine& line : app.log().lines()) {
    if (line.level == LogLevel::Warning) out.push_back(line.text);
  }
  return out;
}

TEST(LocalizationWarnings, AnEmptyTextIsLoggedOnceForEachKeyAndLanguageAsAMissingKeyIs) {
  ContentFiles files = loadContentFiles(LL_CONTENT_DIR);
  // A lacks its English text and B its Russian one, so B warns only after the language changes.
  files.sheet = std::make_shared<LocalizationTable>(
      LocalizationTable::fromCsv("Key,English,Russian\nA,,a\nB,b,\n", "loc.csv", {"English", "Russian"}));
  Application app;
  installContent(app, files);
  LocalizationTable& table = app.localization();
  for (int i = 0; i < 3; ++i) {
    table.localize("A");
    table.localize("B");
    table.localize("Nowhere");
  }
  table.setCurrentLanguage("Russian");
  for (int i = 0; i < 3; ++i) table.localize("B");
  EXPECT_EQ(warnings(app), (std::vector<std::string>{"empty English text for localization key 'A'",
                                                     "missing localization key 'Nowhere'",
                                                     "empty Russian text for localization key 'B'"}));
}

}  // namespace
}  // namespace ll::content
