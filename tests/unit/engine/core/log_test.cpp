/*
 * Checks the limits the log keeps, by bytes and by number of lines, along with its once-only
 * messages and the cutting of long echoed text.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace ll {
namespace {

TEST(Log, KeepsItsTextsWithinItsByteCapacityDroppingTheOldestAndCountingThem) {
  Log log;
  log.setCapacityBytes(10'000);
  const std::string line(1'000, 'q');
  // Each text is 1,001 bytes long, so at most nine fit: 9,009 bytes, while ten would take 10,010.
  for (int i = 0; i < 100; ++i) log.info(std::to_string(i % 10) + line);
  EXPECT_LE(log.bytesKept(), 10'000u);
  EXPECT_EQ(log.totalWritten(), 100u);
  // Each written line is either still kept or counted as dropped, whatever the limit that pushed
  // it out.
  EXPECT_EQ(log.dropped() + log.lines().size(), 100u);
  EXPECT_GE(log.lines().size(), 8u);
  EXPECT_EQ(log.lines().back().text, "9" + line);
  log.info(std::string(50'000, 'x'));  // one line larger than the whole capacity is still kept
  EXPECT_EQ(log.lines().size(), 1u);
  // 101 lines written and one kept leaves 100 dropped.
  EXPECT_EQ(log.dropped(), 100u);
}

TEST(Log, KeepsAtMostItsLineCapacity) {
  Log log;
  log.setCapacity(10);
  for (int i = 0; i < 25; ++i) log.info("line " + std::to_string(i));
  EXPECT_LE(log.lines().size(), 10u);
  EXPECT_EQ(log.lines().back().text, "line 24");
  EXPECT_EQ(log.dropped() + log.lines().size(), 25u);
}

TEST(Log, WritesALineGivenOnceOnlyTheFirstTime) {
  Log log;
  // The key decides, not the text: the three texts differ, but they share one key, so only "first
  // 0" is written.
  for (int i = 0; i < 3; ++i) log.writeOnce(LogLevel::Error, "clip ends: A/On", "first " + std::to_string(i));
  log.writeOnce(LogLevel::Error, "clip ends: B/On", "second");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "first 0");
  EXPECT_EQ(log.lines()[1].text, "second");
}

TEST(Log, CutsEchoedTextToAboutEightyBytesSayingHowMuchWasLeftOut) {
  EXPECT_EQ(cutForMessage("short"), "short");
  EXPECT_EQ(cutForMessage(std::string(80, '7')), std::string(80, '7'));
  EXPECT_EQ(cutForMessage(std::string(10'000'000, '1')), std::string(80, '1') + "\u2026[9999920 more bytes]");
  // A cut never splits a character: "Ж" is two bytes, and the 80th byte is the first of one.
  const std::string russian = std::string(79, 'a') + "\xd0\x96\xd0\x96";
  // The text has 83 bytes. Cutting at 80 would leave half a character, so the cut moves back to 79
  // and 4 bytes are left out.
  EXPECT_EQ(cutForMessage(russian), std::string(79, 'a') + "\u2026[4 more bytes]");
}

}  // namespace
}  // namespace ll
