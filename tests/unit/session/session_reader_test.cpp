/*
 * Checks how a SessionReader turns session text into numbered commands and how it reports trouble.
 * Three cases feed it text from memory and pull lines with next(); the last one hands it paths.
 * Failures arrive as a SessionError, whose line, reason or whole message is compared exactly.
 */
#include "session/session_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "unit/support/scratch_folder.h"

namespace ll::sim {
namespace {

using ll::testing::ScratchFolder;

SessionReader readerOf(const std::string& text) {
  return SessionReader("s.session", std::make_unique<std::istringstream>(text));
}

TEST(SessionReader, GivesEachCommandWithItsLineSkippingBlanksAndComments) {
  SessionReader reader = readerOf("\xEF\xBB\xBFwait 1\r\n\n# note\n  frames 2  # two\nhide T-03");
  std::vector<std::pair<int, std::string>> lines;
  while (std::optional<SessionLine> line = reader.next()) lines.emplace_back(line->line, line->source);
  EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{1, "wait 1"}, {4, "frames 2"}, {5, "hide T-03"}}));
  EXPECT_FALSE(reader.next());
}

TEST(SessionReader, StopsAtABadLineOnlyWhenItComesToIt) {
  SessionReader reader = readerOf("wait 1\nwait 2\nwiat 3\nwait 4\n");
  EXPECT_TRUE(reader.next());
  EXPECT_TRUE(reader.next());
  try {
    reader.next();
    ADD_FAILURE() << "read";
  } catch (const SessionError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.reason(), "unknown command 'wiat' (did you mean wait?)");
  }
}

TEST(SessionReader, RefusesALineLongerThanItsLimitNamingIt) {
  // The command adds 5 bytes around the q's, so this line is 5 bytes under the limit and the one
  // below is 15 over it.
  const std::string longQr = "qr \"" + std::string(SessionReader::kMaxLineBytes - 10, 'q') + "\"\n";
  SessionReader fits = readerOf(longQr);
  EXPECT_TRUE(fits.next());
  SessionReader tooLong = readerOf("wait 1\nqr \"" + std::string(SessionReader::kMaxLineBytes + 10, 'q') + "\"\n");
  EXPECT_TRUE(tooLong.next());
  try {
    tooLong.next();
    ADD_FAILURE() << "read";
  } catch (const SessionError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.reason(), "the line is longer than 1 MiB");
  }
}

TEST(SessionReader, OpensOnlyARegularFile) {
  ScratchFolder folder("ll_session_reader_");
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
  // refuse it first would hang here.
  const std::string fifo = folder.path("pipe.session");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, fifo + ":0: is a FIFO, not a file"},
      {folder.path("none.session"), folder.path("none.session") + ":0: cannot be read: No such file or directory"},
      {folder.root().string(), folder.root().string() + ":0: is a directory, not a file"},
  };
  for (const auto& [path, message] : cases) {
    try {
      SessionReader reader(path);
      ADD_FAILURE() << path << ": opened";
    } catch (const SessionError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  SessionReader reader(folder.write("ok.session", "frames 1\n"));
  EXPECT_TRUE(reader.next());
}

}  // namespace
}  // namespace ll::sim
