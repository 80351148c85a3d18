/*
 * Drives runCommandLine as a user would, with an argument list, text as standard input and string
 * streams for the output, and checks the exit status and the wording of the answers. run() joins
 * output and errors into one text, which suits most tests; the tests about the streams themselves
 * call runCommandLine directly with two. Contents that must be refused are built in temporary
 * folders from one good file and one spoilt one. Status 0 means success, 1 a failed check in a
 * session and 2 something refused.
 */
#include "sim/camera/camera_backend.h"
#include "sim/cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ll::sim {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// The input is empty unless a test gives one, so a command that reads it comes to the end at once.
Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  Outcome outcome;
  // The transcript and the refusals together, in the order written.
  outcome.status = runCommandLine(args, "/nowhere/bin/ledgerlens", in, out, out, runInCameraBackend);
  outcome.out = out.str();
  return outcome;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
  Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(has(help.out, "Usage: ledgerlens")) << help.out;
  EXPECT_TRUE(has(help.out, "deck.csv, localization.csv, animators/ and demo.session")) << help.out;
  // The same option after a command asks for that command's own usage, which has to list its
  // options.
  Outcome camera = run({"camera", "--help"});
  EXPECT_EQ(camera.status, 0);
  EXPECT_TRUE(has(camera.out, "Usage: ledgerlens camera")) << camera.out;
  EXPECT_TRUE(has(camera.out, "--intrinsics FILE")) << camera.out;
}

TEST(CommandLine, VersionPrintsTheProjectsVersion) {
  Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // LL_VERSION is a string literal joined to its neighbours when compiled. The line break after it
  // makes sure the version is not followed by more on the same line, while further lines may come.
  EXPECT_TRUE(version.out.starts_with("ledgerlens " LL_VERSION "\n")) << version.out;
}

TEST(CommandLine, TakesOptionsWithAnEqualsSignAndFilesAfterADoubleDash) {
  const std::string demo = std::string(LL_CONTENT_DIR) + "/demo.session";
  // Options stand both before and after the command here, with the value joined by an equals sign;
  // what follows the double dash is taken as a file name.
  Outcome run1 = run({"--fps=30", "--content=" LL_CONTENT_DIR, "run", "--quiet", "--", demo});
  EXPECT_EQ(run1.status, 0) << run1.out;
  EXPECT_TRUE(has(run1.out, demo + ": ")) << run1.out;
  // The value given with an equals sign passes the same range check as one given as a separate
  // argument.
  Outcome badFps = run({"--fps=0", "run", demo});
  EXPECT_EQ(badFps.status, 2);
  EXPECT_TRUE(has(badFps.out, "ledgerlens: --fps needs a whole number from 1 to 1000, got '0'")) << badFps.out;
}

TEST(CommandLine, SuggestsTheNearestCommandOrOptionForAMisspeltOne) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;
  };
  // The first three have two neighbouring letters swapped and get a suggestion, the camera's
  // option with the command named as well. Nothing is close to launch, so the refusal points to
  // the help instead.
  const std::vector<Case> cases = {
      {{"rnu", "x.session"}, "ledgerlens: unknown command 'rnu' (did you mean run?)"},
      {{"--qiuet"}, "ledgerlens: unknown option '--qiuet' (did you mean --quiet?)"},
      {{"camera", "--vidoe", "clip.avi"}, "ledgerlens: unknown option '--vidoe' to camera (did you mean --video?)"},
      {{"launch"}, "ledgerlens: unknown command 'launch' (see ledgerlens --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Outcome refused = run(c.args);
    EXPECT_EQ(refused.status, 2);
    // The refusal is looked for as part of the text, so what may follow it is left open.
    EXPECT_TRUE(has(refused.out, c.refusal)) << refused.out;
  }
}

TEST(CommandLine, RefusesBadArgumentsWithStatusTwoAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // 30fps begins with a number but must be refused, so the value has to be a number to its end. An
  // option without its value, a command without its operand and one operand too many each have a
  // reason of their own.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--fps", "abc"}, "--fps needs a whole number from 1 to 1000, got 'abc'"},
      {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000, got '0'"},
      {{"--fps", "30fps"}, "--fps needs a whole number from 1 to 1000, got '30fps'"},
      {{"run", "--fps"}, "--fps needs a value"},
      {{"run"}, "run needs at least one session file"},
      {{"--quiet", "run"}, "run needs at least one session file"},
      {{"play", "demo.session"}, "unexpected argument 'demo.session'"},
      {{"print-kit"}, "print-kit needs a folder to write to"},
      {{"print-kit", "kit", "more"}, "unexpected argument 'more'"},
      {{"check-kit"}, "check-kit needs a photo or a video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Outcome refused = run(c.args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(has(refused.out, std::string("ledgerlens: ") + c.reason)) << refused.out;
  }
}

TEST(CommandLine, RefusesAContentFolderWithAMalformedDeckNamingFileAndLine) {
  std::mt19937_64 random{std::random_device{}()};
  const auto dir = std::filesystem::temp_directory_path() / ("ll_content_" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  // The good sheet is copied so that the deck is the one thing wrong with the folder.
  std::filesystem::copy_file(std::filesystem::path(LL_CONTENT_DIR) / "localization.csv",
                             dir / "localization.csv");
  std::ofstream(dir / "deck.csv", std::ios::binary) << "TransactionNumber,UsingCards\nT-00,\nT-00,\n";
  // The run without a command plays the folder's demo, so the demo has to exist for the deck to be
  // what is refused.
  std::ofstream(dir / "demo.session", std::ios::binary) << "wait 0.1\n";
  const std::string deck = (dir / "deck.csv").string();

  // Both ways of starting must refuse alike. The first list is spelled out as a vector because the
  // type of the whole cannot be deduced from bare braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--content", dir.string()}, {"--content", dir.string(), "play"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Outcome refused = run(args, "expect CardsTracker.IsCardActive true\n");
    EXPECT_EQ(refused.status, 2);
    // Tested at the start of the text: nothing may be printed, and no line of the input answered,
    // before the refusal.
    EXPECT_TRUE(refused.out.starts_with(deck + ":3: duplicate transaction number 'T-00'")) << refused.out;
  }
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, RefusesATamperedLocalizationSheetNamingFileLineAndReason) {
  struct Case {
    const char* what;
    const char* sheet;
    const char* refusal;  // after "FILE:"
  };
  const std::vector<Case> cases = {
      {"an unclosed quote", "Key,English,Russian\nA,\"one,один\nB,two,два\n", "2: unclosed quote"},
      {"a row with too few cells", "Key,English,Russian\nA,one,один\nB,two\n", "3: row has 2 cells, the header has 3"},
      {"a duplicate key", "Key,English,Russian\nA,one,один\nA,two,два\n", "3: duplicate key 'A', first on line 2"},
  };
  // Made once outside the loop, so each case draws the next number and gets a folder of its own.
  std::mt19937_64 random{std::random_device{}()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = std::filesystem::temp_directory_path() / ("ll_sheet_" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    // Here the deck is the good half, the reverse of the test above.
    std::filesystem::copy_file(std::filesystem::path(LL_CONTENT_DIR) / "deck.csv", dir / "deck.csv");
    std::ofstream(dir / "localization.csv", std::ios::binary) << c.sheet;
    Outcome refused = run({"--content", dir.string()});
    EXPECT_EQ(refused.status, 2);
    const std::string sheet = (dir / "localization.csv").string();
    EXPECT_TRUE(refused.out.starts_with(sheet + ":" + c.refusal)) << refused.out;
    std::filesystem::remove_all(dir);
  }
}

TEST(CommandLine, WithoutACommandPlaysTheContentsDemo) {
  Outcome demo = run({"--content", LL_CONTENT_DIR, "--quiet"});
  EXPECT_EQ(demo.status, 0) << demo.out;
  // Neither the command nor the file was named, so the summary must come from the demo in the
  // content folder.
  EXPECT_TRUE(has(demo.out, "demo.session: ")) << demo.out;
}

TEST(CommandLine, PlayReadsCommandsFromTheInputAndGoesOnAfterALineThatCannotRun) {
  Outcome play = run({"--content", LL_CONTENT_DIR, "--quiet", "play"},
                     "show T-01 0 0 0.3\n"
                     "frames 1\n"
                     "# a comment, then a blank line\n"
                     "\n"
                     "expect CardsTracker.IsCardActive true\n"
                     "jump T-01\n"
                     "show T-99\n"
                     "expect CardsTracker.IsCardActive false\n"
                     "click 10 10\n");
  EXPECT_EQ(play.status, 1) << play.out;
  EXPECT_FALSE(has(play.out, "stdin:5:")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:6: unknown command 'jump'")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:7: unknown target 'T-99'")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:8: expected CardsTracker.IsCardActive false, got true")) << play.out;
  // A click is given in pixels of a camera picture, and play runs without one.
  EXPECT_TRUE(has(play.out, "stdin:9: 'click' needs a camera image")) << play.out;

  // The same first steps without the bad lines, to show that the status above came from those
  // lines.
  Outcome passing = run({"--content", LL_CONTENT_DIR, "--quiet", "play"},
                        "show T-01 0 0 0.3\nframes 1\nexpect CardsTracker.IsCardActive true\n");
  EXPECT_EQ(passing.status, 0) << passing.out;
}

TEST(CommandLine, SendsFailuresAndRefusalsToTheErrorStreamAndTheTranscriptToTheOutput) {
  const auto dir = std::filesystem::temp_directory_path() / ("ll_streams_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string session = (dir / "fails.session").string();
  // The check fails because no card has been shown yet.
  std::ofstream(session, std::ios::binary) << "frames 1\nexpect CardsTracker.IsCardActive true\n";
  const std::string missing = (dir / "missing.session").string();
  std::istringstream in;
  std::ostringstream out, err;
  // The three operands fail in different ways: a check that fails, a folder instead of a file, and
  // a file that does not exist. Status 2 from the last two outweighs the 1 from the first, and the
  // session that could be read is still played.
  const int status = runCommandLine({"--content", LL_CONTENT_DIR, "run", session, dir.string(), missing},
                                    "/nowhere/bin/ledgerlens", in, out, err, runInCameraBackend);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(has(out.str(), "> expect CardsTracker.IsCardActive true")) << out.str();
  EXPECT_TRUE(has(out.str(), session + ": 0 passed, 1 failed")) << out.str();
  // The echoed line and the summary belong to the transcript, but the reason for the failure must
  // not be in it.
  EXPECT_FALSE(has(out.str(), "expected CardsTracker")) << out.str();
  EXPECT_TRUE(has(err.str(), session + ":2: expected CardsTracker.IsCardActive true, got false")) << err.str();
  EXPECT_TRUE(has(err.str(), dir.string() + ":0: is a directory")) << err.str();
  EXPECT_TRUE(has(err.str(), missing + ":0: cannot be read: No such file or directory")) << err.str();

  // Fresh streams, so that the first call's text cannot satisfy or spoil the checks below.
  std::ostringstream out2, err2;
  EXPECT_EQ(runCommandLine({"--fps", "fast"}, "/nowhere/bin/ledgerlens", in, out2, err2, runInCameraBackend), 2);
  // With arguments refused before anything runs there is no transcript at all, not even an empty
  // line.
  EXPECT_EQ(out2.str(), "");
  EXPECT_TRUE(err2.str().starts_with("ledgerlens: --fps needs")) << err2.str();
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, SaysSoWhenTheCameraBackendsProgramIsMissing) {
  std::istringstream in;
  std::ostringstream out, err;
  // execCameraBackend is passed here in place of runInCameraBackend. It looks for its program next
  // to the path given as the program's own, so the made-up folder decides which path the message
  // must name.
  const int status = runCommandLine({"print-kit", "kit"}, "/nowhere/bin/ledgerlens", in, out, err, execCameraBackend);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(has(err.str(), "ledgerlens: print-kit runs in /nowhere/bin/ledgerlens-camera, which is missing"))
      << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST(CommandLine, PlayAnswersHelpListAndScreenAndSaysOkForAPassingExpect) {
  // Each kind of question is asked once: help in general and for one command, list for everything,
  // for a printed item and for a type, and screen after a dialog has been opened.
  Outcome play = run({"--content", LL_CONTENT_DIR, "play"},
                     "help\n"
                     "help tap\n"
                     "list\n"
                     "list T-03\n"
                     "list CardsTracker\n"
                     "show T-03\n"
                     "frames 5\n"
                     "tap T-03:Coins1\n"
                     "frames 20\n"
                     "screen\n"
                     "expect CardsTracker.IsCardActive true\n");
  EXPECT_EQ(play.status, 0) << play.out;
  EXPECT_TRUE(has(play.out, "  tap TARGET:FIELD")) << play.out;
  EXPECT_TRUE(has(play.out, "printed items (list TARGET for its fields): C-01 C-02")) << play.out;
  EXPECT_TRUE(has(play.out, "T-03 buttons (tap T-03:NAME): Coins1 Coins2")) << play.out;
  EXPECT_TRUE(has(play.out, "CardsTracker members (expect CardsTracker.MEMBER VALUE): CardFound")) << play.out;
  // Both lines are matched in one piece, so open must follow directly on tracked and T-03 must be
  // the one item named there.
  EXPECT_TRUE(has(play.out, "tracked: T-03\nopen: CardInfoDialog[")) << play.out;
  EXPECT_TRUE(has(play.out, "  \"How many coins this receiver gets.")) << play.out;
  EXPECT_TRUE(has(play.out, "language: English\n")) << play.out;
  // Without --quiet the line is echoed and answered with ok, which a person typing needs to see
  // that it passed.
  EXPECT_TRUE(has(play.out, "> expect CardsTracker.IsCardActive true\nok\n")) << play.out;
  // Only the expect counts as a check; help, list and screen leave the totals alone.
  EXPECT_TRUE(has(play.out, "stdin: 1 passed, 0 failed\n")) << play.out;
}

TEST(CommandLine, PlayAgreesWithRunOnLinesAfterTheApplicationQuitAndOnTheExitStatus) {
  const std::string lines = "key escape\nwait 0.5\nexpect CardsTracker.IsCardActive false\n";
  const auto dir = std::filesystem::temp_directory_path() / ("ll_quit_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string session = (dir / "quit.session").string();
  std::ofstream(session, std::ios::binary) << lines;
  // The same text goes through a file here and through the input below, so a difference can only
  // come from the command.
  Outcome ran = run({"--content", LL_CONTENT_DIR, "--quiet", "run", session});
  Outcome played = run({"--content", LL_CONTENT_DIR, "--quiet", "play"}, lines);
  EXPECT_EQ(ran.status, 1) << ran.out;
  // Compared with the other run and not with a number, as the agreement is the point.
  EXPECT_EQ(played.status, ran.status) << played.out;
  EXPECT_TRUE(has(ran.out, session + ":3: not played: the application quit before this line")) << ran.out;
  EXPECT_TRUE(has(played.out, "stdin:3: not played: the application quit before this line")) << played.out;
  // A check that was never played counts as failed, even though its claim might have been true.
  EXPECT_TRUE(has(played.out, "stdin: 0 passed, 1 failed\n")) << played.out;
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, PlayShowsControlBytesOfALineItCannotReadAsHexAndSuggestsNames) {
  // The first line is what many terminals send for the up arrow: an escape byte followed by [A.
  Outcome play = run({"--content", LL_CONTENT_DIR, "--quiet", "play"},
                     "\x1b[A\n"
                     "help tpa\n"
                     "list T-3\n"
                     "expect CardsTrackr.IsCardActive false\n");
  // Lines that could not be understood do not count as failed checks, not even the expect with a
  // misspelt type, so the status stays 0.
  EXPECT_EQ(play.status, 0) << play.out;
  // Four printable characters, backslash, x, 1 and b, are expected here in place of the byte.
  EXPECT_TRUE(has(play.out, "stdin:1: unknown command '\\x1b[A'")) << play.out;
  // The raw byte must not be passed on, since a terminal would obey it instead of showing it.
  EXPECT_FALSE(has(play.out, "\x1b")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:2: no command 'tpa' (did you mean tap?)")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:3: no printed item or type named 'T-3' (did you mean T-03?)")) << play.out;
  EXPECT_TRUE(has(play.out, "stdin:4: unknown type 'CardsTrackr' (did you mean CardsTracker?)")) << play.out;
}

TEST(CommandLine, PrintKitWritesEveryItemAndTheSheetIntoTheFolder) {
  // The folder is only named, not made, so print-kit has to create it together with the kit folder
  // inside.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ll_print_kit_" + std::to_string(std::random_device{}()));
  Outcome printed = run({"print-kit", (dir / "kit").string()});
  EXPECT_EQ(printed.status, 0) << printed.out;
  // Samples of the different names, with single cards, a page, a level and its companion, and the
  // sheet as a PDF; is_regular_file is false for a missing path and for a folder alike.
  for (const char* file : {"T-00.png", "T-03.png", "C-02.png", "Page-1.png", "Level-3.png", "Level-3-Req.png", "kit.pdf"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "kit" / file)) << file << "\n" << printed.out;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ll::sim
