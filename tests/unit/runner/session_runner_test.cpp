/*
 * Short session scripts are run from start to finish and judged by exit status and printed text.
 * Most tests pass their script to runSession(), which writes it to a temporary file, plays it on
 * freshly loaded content and returns an Outcome that reports(), mentionsLine() and sums() search.
 * Tests that need frame counts or an outside camera build a SessionRunner themselves. Throughout,
 * status 0 means that all passed, 1 that checks failed or lines were left unplayed, and 2 that a
 * session could not be read or played as written.
 */
#include "runner/session_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runner/member_access.h"

namespace ll::sim {
namespace {

content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

// Session files in a folder of their own, removed with it.
class SessionFiles {
 public:
  SessionFiles() {
    // A random name keeps test processes running at the same time out of each other's folders.
    std::mt19937_64 random{std::random_device{}()};
    dir_ = std::filesystem::temp_directory_path() / ("ll_sessions_" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  // A copy would remove the folder while the original still uses it.
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;
  ~SessionFiles() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Gives a path without creating the file, for the case of a missing session.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

struct Outcome {
  // No test expects -1, so a status that was never set cannot pass.
  int status = -1;
  std::string out;
  std::string file;  // as the messages name it
};

// The files are gone once this returns; the path in the outcome serves only to match messages.
Outcome runSession(const std::string& text, bool quiet = true) {
  SessionFiles files;
  Outcome outcome;
  outcome.file = files.write("test.session", text);
  RunOptions options;
  options.quiet = quiet;
  std::ostringstream out;
  outcome.status = runSessionFiles({outcome.file}, defaultContent(), options, out);
  outcome.out = out.str();
  return outcome;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the output has a line "FILE:LINE: message..." for the session's file.
bool reports(const Outcome& run, int line, const std::string& message) {
  return has(run.out, run.file + ":" + std::to_string(line) + ": " + message);
}
// True for a message of any kind about the line; tests use it negated.
bool mentionsLine(const Outcome& run, int line) {
  return has(run.out, run.file + ":" + std::to_string(line) + ":");
}
// The closing line of the session: "FILE: N passed, M failed".
bool sums(const Outcome& run, const std::string& counts) {
  // The file name in front and the newline behind pin the counts, so "3 passed" cannot match
  // inside "13 passed".
  return has(run.out, run.file + ": " + counts + "\n");
}

TEST(SessionRunner, ExpectLogUsesUpTheLinesUpToItsFirstMatch) {
  // Two cards found in one frame write two lines: two expects match, a third needs a new line.
  Outcome run = runSession(
      "show T-01\n"
      "show T-02\n"
      "frames 1\n"
      "expect log \"Target Found\"\n"
      "expect log \"Target Found\"\n"
      "expect log \"Target Found\"\n"
      "hide T-01\n"
      "wait 0.5\n"
      "show T-01\n"
      "frames 1\n"
      "expect log \"Target Found\"\n");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(reports(run, 6, "expected a log line containing \"Target Found\", got none\n")) << run.out;
  EXPECT_TRUE(sums(run, "3 passed, 1 failed")) << run.out;
}

TEST(SessionRunner, ExpectNologUsesUpEveryLine) {
  Outcome run = runSession(
      "show T-01\n"
      "frames 1\n"
      "expect nolog \"Target Lost\"\n"
      "expect log \"Target Found\"\n"
      "hide T-01\n"
      "wait 0.5\n"
      "expect nolog \"Target Lost\"\n");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(reports(run, 4, "expected a log line containing \"Target Found\", got none\n")) << run.out;
  EXPECT_TRUE(reports(run, 7, "expected no log line containing \"Target Lost\", got \"Target Lost\"\n"))
      << run.out;
  EXPECT_TRUE(sums(run, "1 passed, 2 failed")) << run.out;
}

TEST(SessionRunner, FailedExpectIsReportedWithFileAndLineAndTheSessionGoesOn) {
  Outcome run = runSession(
      "expect CardsTracker.IsCardActive true\n"
      "show T-01 0 0 0.3\n"
      "frames 1\n"
      "expect CardsTracker.IsCardActive true\n"
      "\n"
      "expect SmoothAR[T-01].arContent.position (0, 0, 0.3)  # still gliding\n");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(reports(run, 1, "expected CardsTracker.IsCardActive true, got false\n")) << run.out;
  // Stops at the opening bracket, as the position in mid-glide is not fixed by this test.
  EXPECT_TRUE(reports(run, 6, "expected SmoothAR[T-01].arContent.position (0, 0, 0.3), got (")) << run.out;
  EXPECT_FALSE(mentionsLine(run, 4)) << run.out;
  EXPECT_TRUE(sums(run, "1 passed, 2 failed")) << run.out;
}

TEST(SessionRunner, ObjectQualifierPicksTheInstance) {
  Outcome run = runSession(
      "show T-02\n"
      "frames 1\n"
      "expect SmoothAR[T-02].isFirstInit false\n"
      "expect SmoothAR[T-01].isFirstInit true\n"
      "expect SmoothAR[T-01].isFirstInit false\n");
  // Only T-02 is shown, so the two instances hold opposite values. The last expect is wrong on
  // purpose, to show which instance was read.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(reports(run, 5, "expected SmoothAR[T-01].isFirstInit false, got true\n")) << run.out;
  EXPECT_TRUE(sums(run, "2 passed, 1 failed")) << run.out;
}

TEST(SessionRunner, ReportsEachLineAfterTheQuitAsNotPlayed) {
  Outcome run = runSession(
      "key escape\n"
      "frames 1\n"
      "show T-01\n"
      "expect CardsTracker.IsCardActive false\n");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_FALSE(mentionsLine(run, 2)) << "the line in which the application quit was played\n" << run.out;
  EXPECT_TRUE(reports(run, 3, "not played: the application quit before this line\n")) << run.out;
  EXPECT_TRUE(reports(run, 4, "not played: the application quit before this line\n")) << run.out;
  EXPECT_TRUE(sums(run, "0 passed, 2 failed")) << run.out;
}

TEST(SessionRunner, StopsWithStatusTwoAtAMemberItCannotResolve) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Without a qualifier more than one SmoothAR fits; with T-99 none does.
  const std::vector<Case> cases = {
      {"expect SmoothAR.isFirstInit true", "SmoothAR is ambiguous: "},
      {"expect SmoothAR[T-99].isFirstInit true", "no SmoothAR on an object named 'T-99'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The last line would fail if it ran.
    Outcome run = runSession("wait 0.1\n" + std::string(c.line) +
                             "\n"
                             "expect CardsTracker.IsCardActive true\n");
    // Status 2 and not 1: this stops the session, whereas a failed expect lets it go on.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_TRUE(reports(run, 2, c.reason)) << run.out;
    EXPECT_FALSE(mentionsLine(run, 3)) << "nothing runs after the stop\n" << run.out;
    EXPECT_TRUE(has(run.out, "(stopped)")) << run.out;
  }
}

TEST(SessionRunner, WaitRunsTheFramesThatCoverTheTime) {
  struct Case {
    int fps;  // 0: the content's own rate, 30
    const char* seconds;
    std::uint64_t frames;
  };
  // 0.28 s is 7 frames at 25 fps, though 0.28 / 0.04 comes out a hair above 7.
  const std::vector<Case> cases = {{30, "0.1", 3}, {0, "0.1", 3},   {60, "0.1", 6}, {30, "0", 0},
                                   {7, "0.1", 1},  {30, "0.11", 4}, {24, "1", 24}, {25, "0.28", 7}};
  // Time is rounded up to whole frames: 0.11 s at 30 fps is 3.3 frames and runs 4, 0.1 s at 7 fps
  // is 0.7 and runs 1, and a wait of 0 runs none.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps, wait " + c.seconds);
    RunOptions options;
    options.fixedFrameRate = c.fps;
    options.quiet = true;
    std::ostringstream out;
    SessionRunner runner(defaultContent(), options, out);
    runner.startUp();
    // Read after startUp(), so that only the frames of the wait are counted.
    const std::uint64_t before = runner.host().app().frameCount();
    auto line = parseSessionLine("test.session", 1, std::string("wait ") + c.seconds);
    // Fatal, because the parsed line is dereferenced next.
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(runner.runLine(*line, "test.session")) << out.str();
    EXPECT_EQ(runner.host().app().frameCount() - before, c.frames);
  }
}

TEST(SessionRunner, TapOnAnInactiveNodePrintsANoteAndDoesNothing) {
  Outcome run = runSession(
      "tap SmoothAR[T-01].arContent\n"
      "frames 1\n"
      "expect hidden T-01\n",
      /*quiet=*/false);
  // A tap that reaches nothing is a note, not a failure, so the status stays 0.
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(reports(run, 1, "note: tap SmoothAR[T-01].arContent did nothing: 'T-01/Content' is not active"))
      << run.out;
  EXPECT_TRUE(sums(run, "1 passed, 0 failed")) << run.out;
}

TEST(SessionRunner, RunsEachFileOnAFreshStartAndReturnsTheWorstStatus) {
  SessionFiles files;
  // Ends with a card found and a code read; the second session checks that none of this carries
  // over.
  const std::string leavesACardInView = files.write("first.session",
                                                    "show T-01\n"
                                                    "qr T-01\n"
                                                    "frames 2\n"
                                                    "expect CardsTracker.IsCardActive true\n");
  const std::string startsFresh = files.write("second.session",
                                              "expect CardsTracker.IsCardActive false\n"
                                              "expect CardsTracker.CurrentQRCode none\n"
                                              "expect SmoothAR[T-01].isFirstInit true\n"
                                              "expect hidden T-01\n");
  const std::string fails = files.write("fails.session", "expect CardsTracker.IsCardActive true\n");
  const std::string missing = files.path("missing.session");
  RunOptions options;
  options.quiet = true;
  // One content for every file of the run, as the command loads it once.
  const content::ContentFiles content = defaultContent();

  struct Case {
    std::vector<std::string> files;
    int status;
  };
  // The failing file comes first in the second case, so returning the last file's status would
  // give 0 instead of 1. In the third, the 2 of the missing file must outlast a later 1 and 0.
  for (const Case& c : std::vector<Case>{{{leavesACardInView, startsFresh}, 0},
                                         {{fails, leavesACardInView}, 1},
                                         {{missing, fails, leavesACardInView}, 2}}) {
    std::ostringstream out;
    EXPECT_EQ(runSessionFiles(c.files, content, options, out), c.status) << out.str();
  }
  std::ostringstream out;
  runSessionFiles({missing, startsFresh}, content, options, out);
  EXPECT_TRUE(has(out.str(), missing + ":0: cannot be read: No such file or directory\n")) << out.str();
  // A missing file does not keep the next one from being played.
  EXPECT_TRUE(has(out.str(), startsFresh + ": 4 passed, 0 failed\n")) << out.str();
}

TEST(SessionRunner, RefusesAClickOnTheSimulatedCameraBeforePlayingAnything) {
  Outcome run = runSession(
      "show T-01\n"
      "frames 1\n"
      "click 10 10\n");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_TRUE(reports(run, 3, "'click' needs a camera image")) << run.out;
  EXPECT_FALSE(mentionsLine(run, 1)) << run.out;
  EXPECT_TRUE(has(run.out, "(stopped)")) << run.out;
}

// A camera from outside: the simulated kit stands in for its frames, and a click anywhere right of
// x = 100 lands on T-03's Coins1 field.
class StandInCamera : public SessionCamera, public host::FrameObserver {
 public:
  // Public so that a test can place cards directly, because the runner refuses show and move on an
  // outside camera.
  SimTrackingKit frames;
  std::uint64_t framesRan = 0;
  void frameRan(Application&) override { ++framesRan; }
  Pick pick(Application& app, double x, double) override {
    Pick pick;
    if (x < 100) {
      // Returned without a node; the runner prints this reason in its "hit nothing" note.
      pick.reason = "nothing there";
      return pick;
    }
    Selector coins;
    coins.what = Selector::InTarget{"T-03", "Coins1"};
    coins.text = "T-03:Coins1";
    // The node belongs to the application's scene, not to the temporary MemberAccess, so the
    // pointer stays usable after this statement.
    pick.node = &MemberAccess(app).node(coins, MemberAccess::Control::Button);
    pick.name = coins.text;
    return pick;
  }
};

TEST(SessionRunner, OnAnOutsideCameraAClickTapsThePickedFieldAndEveryFrameIsHandedOn) {
  // Declared first, because host and runner both refer to it and must be destroyed before it.
  StandInCamera camera;
  host::Host host(defaultContent(), camera.frames);
  // Registered before startUp(), or frames run during the start would be missing from framesRan
  // and the final comparison would fail.
  host.watch(camera);
  RunOptions options;
  std::ostringstream out;
  SessionRunner runner(host, options, out, camera);
  runner.startUp();
  EXPECT_EQ(runner.host().app().trackingKit(), &camera.frames);
  // Placed through the kit itself; a show line in the session would be refused here.
  camera.frames.show("T-03", Pose{{0, 0, 0.3f}, {}});
  // The first wait lets the card be found, the second lets the dialog finish opening. The click at
  // x = 20 is below 100 and so picks nothing.
  const SessionResult result = runner.run(parseSession("camera.session",
                                                       "wait 0.5\n"
                                                       "click 200 150\n"
                                                       "wait 2\n"
                                                       "expect CardInfoDialog.isOpened true\n"
                                                       "expect CardInfoDialog.currentClickedObj Coins1\n"
                                                       "click 20 150\n"
                                                       "frames 1\n"));
  EXPECT_EQ(result.exitStatus(), 0) << out.str();
  // Only the two expects count as checks; clicks do not, not even the one that misses.
  EXPECT_EQ(result.checks, 2) << out.str();
  EXPECT_TRUE(has(out.str(), "camera.session:2: note: click 200 150 taps T-03:Coins1")) << out.str();
  EXPECT_TRUE(has(out.str(), "camera.session:6: note: click 20 150 hit nothing: nothing there")) << out.str();
  // Every frame of the application, those of the start included, must have reached the observer
  // once.
  EXPECT_EQ(camera.framesRan, runner.host().app().frameCount());
}

TEST(SessionRunner, OnAnOutsideCameraRefusesToPlaceItemsNamingTheLine) {
  for (const char* line : {"show T-03 0 0 0.3", "move T-03 0 0 0.3", "hide T-03", "qr T-03"}) {
    SCOPED_TRACE(line);
    StandInCamera camera;
    host::Host host(defaultContent(), camera.frames);
    RunOptions options;
    options.quiet = true;
    std::ostringstream out;
    SessionRunner runner(host, options, out, camera);
    runner.startUp();
    const std::uint64_t before = runner.host().app().frameCount();
    // The refused command comes second on purpose: if lines were played until the bad one was met,
    // the frame count would have risen by 3.
    const SessionResult result = runner.run(parseSession("camera.session", std::string("frames 3\n") + line + "\n"));
    EXPECT_EQ(result.exitStatus(), 2);
    // The command word up to the first space, such as "show", which the message quotes.
    const std::string word = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_TRUE(has(out.str(), "camera.session:2: '" + word + "' cannot be played under ledgerlens camera")) << out.str();
    EXPECT_EQ(runner.host().app().frameCount(), before) << "nothing plays before the refusal";
  }
}

}  // namespace
}  // namespace ll::sim

namespace ll::sim {
namespace {

TEST(SessionRunner, OffersTheNearestKnownNameForAMisspeltTargetTypeMemberOrField) {
  struct Case {
    const char* session;
    const char* message;
  };
  // The last case needs its first two lines, so that T-03 is in view when the button is looked up.
  // Messages are matched in part, without the file and line in front.
  const std::vector<Case> cases = {
      {"show T-3\n", "unknown target 'T-3' (did you mean T-03?)"},
      {"expect CardTracker.IsCardActive false\n", "unknown type 'CardTracker' (did you mean CardsTracker?)"},
      {"expect CardsTracker.CurrentQRCod \"\"\n", "has no member 'CurrentQRCod' (did you mean CurrentQRCode?)"},
      {"show T-03\nframes 2\ntap T-03:Coin1\n", "no button named or tagged 'Coin1' in the content of 'T-03' (did you mean Coins1?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    const Outcome run = runSession(c.session);
    // A misspelt name cannot be resolved, so it stops the session even inside an expect.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_TRUE(has(run.out, c.message)) << run.out;
  }
}

TEST(SessionRunner, EchoesAHugeUnknownNameCutShortAndSuggestsNothingForIt) {
  // A million characters, tried both as a target and as a member name, since each is looked up in
  // its own way.
  const std::string huge(1'000'000, 'T');
  for (const std::string& session : {"show " + huge + "\n", "expect CardsTracker." + huge + " 1\n"}) {
    const Outcome run = runSession(session);
    EXPECT_EQ(run.status, 2);
    // The limit covers the whole output, file path included, so the name cannot have been echoed
    // in full. On failure only the first 300 characters are printed.
    EXPECT_LT(run.out.size(), 1000u) << run.out.substr(0, 300);
    EXPECT_FALSE(has(run.out, "did you mean")) << run.out.substr(0, 300);
  }
}

TEST(SessionRunner, AFailedExpectWritesTheValuesAsASessionWouldSoTheyCanBePastedBack) {
  // After C++ unescaping the script holds \" inside the quotes, so the code read is ha "ha" ha
  // with plain quotes.
  const Outcome run = runSession(
      "show T-03\n"
      "qr \"ha \\\"ha\\\" ha\"\n"
      "frames 2\n"
      "expect CardsTracker.CurrentQRCode \"ho\"\n"
      "expect log \"no \\\"such\\\" line\"\n");
  EXPECT_EQ(run.status, 1) << run.out;
  // The value is printed with its backslashes put back, exactly as the qr line wrote it.
  EXPECT_TRUE(reports(run, 4, "expected CardsTracker.CurrentQRCode \"ho\", got \"ha \\\"ha\\\" ha\"")) << run.out;
  // The same quoting applies to the text sought in the log.
  EXPECT_TRUE(reports(run, 5, "expected a log line containing \"no \\\"such\\\" line\", got none")) << run.out;
}

}  // namespace
}  // namespace ll::sim
