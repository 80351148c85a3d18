#include "session/nearest_names.h"

#include <gtest/gtest.h>

namespace ll::sim {
namespace {

TEST(NearestNames, OffersTheClosestKnownNamesWithinASlipOfTheKeyboard) {
  const std::vector<std::string> fields = {"Coins1", "Coins2", "Spender", "SpenderSignature", "Receiver"};
  struct Case {
    const char* name;
    std::vector<std::string> nearest;
  };
  const std::vector<Case> cases = {
      {"Coin1", {"Coins1"}},              // a letter left out
      {"coins1", {"Coins1"}},             // case ignored
      {"Cions1", {"Coins1"}},             // two neighbours swapped
      {"Coins3", {"Coins1", "Coins2"}},   // as near to both: both, in the order known
      {"Spendr", {"Spender"}},
      {"Reciever", {"Receiver"}},
      {"Signature", {}},                  // too far from every name
      {"X", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearestNames(c.name, fields), c.nearest);
  }
}

TEST(NearestNames, SaysDidYouMeanWithTheNamesOrNothing) {
  EXPECT_EQ(didYouMean("Coin1", {"Coins1", "Coins2"}), " (did you mean Coins1?)");
  EXPECT_EQ(didYouMean("T-0", {"T-01", "T-02", "C-01"}), " (did you mean T-01 or T-02?)");
  EXPECT_EQ(didYouMean("zzz", {"run", "play"}), "");
  EXPECT_EQ(didYouMean("anything", {}), "");
  // A name far longer than any typed one is no slip of the keyboard.
  EXPECT_EQ(didYouMean(std::string(kLongestSuggestedFor + 1, 'a'), {std::string(kLongestSuggestedFor, 'a')}), "");
}

}  // namespace
}  // namespace ll::sim
