// The deck is edited by authors: any text is either a deck of distinct, non-empty transaction
// numbers with their pictures, or one CsvError naming a line of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <optional>
#include <set>
#include <string>

#include "content/deck_file.h"
#include "engine/data/csv.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;

namespace {
bool hasBlank(const std::string& s) { return s.find_first_of(" \t\n\r\f\v") != std::string::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "fuzz_deck.csv";
  const int lines = fuzz::countLines(text);
  std::vector<std::shared_ptr<const Card>> deck;
  try {
    deck = content::parseDeck(text, file);
  } catch (const CsvError& e) {
    fuzz::checkRefusal(e, text, file, 0, lines);
    return 0;
  }
  const std::vector<CsvRecord> records = parseCsv(text, file);
  LL_FUZZ_CHECK(deck.size() + 1 == records.size(), "cards lost or invented");
  std::set<std::string> numbers;
  for (const auto& card : deck) {
    LL_FUZZ_CHECK(card != nullptr, "a null card");
    LL_FUZZ_CHECK(!card->transactionNumber.empty(), "an empty transaction number");
    LL_FUZZ_CHECK(numbers.insert(card->transactionNumber).second, "duplicate " + card->transactionNumber);
    for (const std::string& picture : card->usingCards) {
      LL_FUZZ_CHECK(!picture.empty() && !hasBlank(picture), "picture '" + picture + "'");
    }
  }
  return 0;
}
