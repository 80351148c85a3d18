// The short soak: a few thousand frames of generated sessions on the default content, with every
// promise of soak.h checked after every frame. scripts/soak.sh runs the long one.

#include "tests/soak/soak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runner/session_runner.h"
#include "tests/soak/harness.h"
#include "tests/soak/resident_memory.h"

namespace ll::soak {
namespace {

// Used in failure messages. gtest evaluates what is streamed into an expectation only when it
// fails, so a passing test never prints the report.
std::string reportOf(const SoakReport& report) {
  std::ostringstream out;
  printReport(report, out);
  return out.str();
}

// A linear search of the name and count pairs. The generator adds a kind when it first chooses it,
// so one it never chose has no entry and comes out as 0.
long countOf(const SoakReport& report, const std::string& kind) {
  for (const auto& [name, n] : report.kinds) {
    if (name == kind) return n;
  }
  return 0;
}

class AShortSoak : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(AShortSoak, BreaksNoPromiseInAnyFrame) {
  SoakOptions options;
  options.seed = GetParam();
  options.frames = 2000;
  const SoakReport report = runSoak(defaultContent(), options);
  EXPECT_EQ(report.violations, 0) << reportOf(report);
  // One more than asked for: 2001 for a request of 2000. A run that stopped early could show no
  // violations and still be caught here.
  EXPECT_EQ(report.frames, options.frames + 1);
}

INSTANTIATE_TEST_SUITE_P(Soak, AShortSoak, ::testing::Values(1, 2, 3));

TEST(Soak, ResidentMemoryStaysFlatOverTheSecondHalfOfALongRun) {
  if (!kResidentMemoryIsMeaningful) GTEST_SKIP() << "AddressSanitizer holds freed memory back";
  SoakOptions options;
  options.seed = 4;
  options.frames = options.residentCheckFrom;
  const SoakReport report = runSoak(defaultContent(), options);
  // The run is exactly as long as the shortest one whose memory is checked. Without this line, a
  // run that skipped the check could pass on the violation count alone.
  EXPECT_TRUE(report.residentChecked) << reportOf(report);
  EXPECT_EQ(report.violations, 0) << reportOf(report);
}

TEST(Soak, ExercisesEveryKindOfCommandTheCameraAndTheUserGive) {
  // A generator that stopped producing some kind of input would leave its faults unfound.
  SoakOptions options;
  options.frames = 4000;
  const SoakReport report = runSoak(defaultContent(), options);
  // Spelled exactly as the generator passes them to count(); a kind renamed there would read as 0
  // here and fail.
  for (const char* kind : {"show", "move", "hide", "drop-out short", "drop-out long", "qr right", "qr unknown",
                           "qr hostile", "tap", "toggle", "frames", "wait", "episode played"}) {
    EXPECT_GT(countOf(report, kind), 0) << kind << "\n" << reportOf(report);
  }
  EXPECT_GT(report.qrChecked, 0);
  EXPECT_GT(report.ghostsSeen, 0);
  EXPECT_GT(report.dialogsOpenFrames, 0);
}

TEST(Soak, TheSameSeedGivesTheSameSessionAndItPlaysAgainThroughTheRunner) {
  std::mt19937_64 random{std::random_device{}()};
  // The random name keeps test processes running at once out of each other's files. It has no part
  // in the sessions, whose seed is fixed at 7.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ll_soak_" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  SoakOptions options;
  options.seed = 7;
  options.frames = 1000;
  options.recordPath = (dir / "first.session").string();
  const SoakReport first = runSoak(defaultContent(), options);
  options.recordPath = (dir / "second.session").string();
  const SoakReport second = runSoak(defaultContent(), options);
  auto read = [](const std::filesystem::path& path) {
    // Binary, so the files are compared byte for byte with no line end translated.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string session = read(dir / "first.session");
  EXPECT_EQ(session, read(dir / "second.session"));
  EXPECT_EQ(first.lines, second.lines);
  EXPECT_EQ(first.logLinesWritten, second.logLinesWritten);

  // Played by the runner as a file, every line runs: `ledgerlens run` reproduces what the soak saw.
  std::ostringstream out;
  sim::RunOptions quiet;
  quiet.quiet = true;
  EXPECT_EQ(sim::runSessionFiles({(dir / "first.session").string()}, defaultContent(), quiet, out), 0) << out.str();
  // With an error_code, a directory that cannot be removed does not throw and so does not fail the
  // test.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace ll::soak
