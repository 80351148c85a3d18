// QR texts are outside input: whatever the camera decodes (nothing, one byte, 64 KiB, NUL bytes,
// broken UTF-8, line ends, terminal escape sequences) is kept exactly as CurrentQRCode, every log
// line stays one line, nothing fails, and the application takes the next right code as usual.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner/session_runner.h"
#include "tests/soak/harness.h"
#include "tests/soak/soak_generator.h"
#include "tracking/cards_tracker.h"

namespace ll::soak {
namespace {

bool hasControlCharacter(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

std::vector<std::string> hostileTexts() {
  std::vector<std::string> texts = hostileQrTexts();
  Random random(2024);
  for (int i = 0; i < 8; ++i) texts.push_back(randomHostileText(random));
  return texts;
}

// Where the camera is pointed while the texts arrive: each reads them its own way.
struct Scene {
  const char* name;
  const char* before;
};

class HostileQrTexts : public ::testing::TestWithParam<Scene> {};

TEST_P(HostileQrTexts, AreKeptExactlyAndLoggedOnOneLineWithoutAFailure) {
  Harness run;
  run.play(GetParam().before);
  const std::vector<std::string> texts = hostileTexts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    SCOPED_TRACE("text " + std::to_string(i) + " of " + std::to_string(text.size()) + " bytes: " +
                 escapeControl(text.substr(0, 40)));
    const std::optional<std::string> before = CardsTracker::CurrentQRCode(run.app());
    run.play("qr " + quoted(text) + "\nframes 1");
    if (text.empty()) {
      EXPECT_EQ(CardsTracker::CurrentQRCode(run.app()), before) << "an empty text raises nothing";
    } else {
      ASSERT_TRUE(CardsTracker::CurrentQRCode(run.app()).has_value());
      EXPECT_TRUE(*CardsTracker::CurrentQRCode(run.app()) == text) << "the stored text differs from the decoded one";
    }
  }
  // The next right code is taken as usual.
  run.play("wait 2\nqr T-03\nframes 1");
  EXPECT_EQ(CardsTracker::CurrentQRCode(run.app()), std::optional<std::string>("T-03"));
  for (const LogLine& line : run.app().log().lines()) {
    EXPECT_FALSE(hasControlCharacter(line.text)) << escapeControl(line.text.substr(0, 200));
  }
  EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    HostileQr, HostileQrTexts,
    ::testing::Values(Scene{"NothingInView", ""},
                      // The used-card pictures look each text up in the deck.
                      Scene{"ACardInView", "show T-03 0 0 0.3\nwait 0.5"},
                      // The board's switch compares each with its code.
                      Scene{"ABoardInView", "show Level-1 0 0 0.4\nwait 0.5"},
                      // A ghost card lies on the page meanwhile.
                      Scene{"APageAndACard", "show Page-1 0 0 0.4\nshow T-02 0.1 0 0.3\nwait 1.5"}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST(HostileQr, TheRunnersTranscriptShowsControlCharactersEscapedOneLineEach) {
  // The session file itself carries the raw bytes: its lines are echoed, and a failed check
  // quotes the value it expected.
  std::string session = "show T-03 0 0 0.3\nwait 0.5\n";
  for (const std::string& text : hostileQrTexts()) {
    if (text.size() > 300) continue;
    session += "qr " + quoted(text) + "\nframes 1\n";
  }
  session += "expect CardsTracker.CurrentQRCode " + quoted("\r\x1b[2J\x07") + "\n";
  std::ostringstream out;
  sim::RunOptions options;
  sim::SessionRunner runner(defaultContent(), options, out);
  runner.startUp();
  const sim::SessionResult result = runner.run(sim::parseSession("hostile.session", session));
  EXPECT_EQ(result.failures, 1);
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_FALSE(hasControlCharacter(line)) << escapeControl(line.substr(0, 200));
  }
  EXPECT_GT(count, 2 * static_cast<int>(hostileQrTexts().size()) - 20);
}

}  // namespace
}  // namespace ll::soak
