/*
 * Checks the trace that a session run leaves on disk, once for a run that finishes and once for
 * one whose trace cannot be written. Both tests also count the entries in the scratch folder, so a
 * leftover working file fails them just as a wrong trace does.
 */
#include "runner/trace_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runner/session_runner.h"
#include "unit/support/file_size_limit.h"
#include "unit/support/scratch_folder.h"

namespace ll::sim {
namespace {

using ll::testing::FileSizeLimit;
using ll::testing::ScratchFolder;

TEST(TraceWriter, EverySessionOfARunGoesIntoOneTracePutInPlaceAtTheEnd) {
  ScratchFolder folder("ll_trace_");
  const std::string one = folder.write("one.session", "frames 2\n");
  const std::string two = folder.write("two.session", "frames 3\n");
  RunOptions options;
  options.quiet = true;
  options.tracePath = folder.path("trace.json");
  std::ostringstream out;
  EXPECT_EQ(runSessionFiles({one, two}, content::loadContentFiles(LL_CONTENT_DIR), options, out), 0) << out.str();
  const std::string trace = ScratchFolder::read(options.tracePath);
  EXPECT_NE(trace.find("\"file\":\"" + one + "\""), std::string::npos);
  EXPECT_NE(trace.find("\"file\":\"" + two + "\""), std::string::npos);
  EXPECT_EQ(trace.back(), '\n');
  // The two sessions and trace.json make 3.
  EXPECT_EQ(folder.entryCount(), 3u);
}

TEST(TraceWriter, AFullDiskStopsTheRunWithTheSystemsReasonAndKeepsTheOldTrace) {
  ScratchFolder folder("ll_trace_");
  const std::string session = folder.write("long.session", "frames 300\n");
  const std::string trace = folder.write("trace.json", "{\"the\":\"old trace\"}\n");
  RunOptions options;
  options.quiet = true;
  options.tracePath = trace;
  const content::ContentFiles content = content::loadContentFiles(LL_CONTENT_DIR);
  std::ostringstream out;
  std::string message;
  {
    // The content is loaded and the old trace written before the limit starts, and the block ends
    // it before the checks. The trace of 300 frames has to pass 64 KiB for the write to fail.
    FileSizeLimit full(64 * 1024);
    try {
      runSessionFiles({session}, content, options, out);
    } catch (const FileError& e) {
      message = e.what();
    }
  }
  // The message stays empty if nothing was thrown, so this also catches a run that ends normally.
  EXPECT_EQ(message, trace + ": cannot be written: File too large");
  EXPECT_EQ(ScratchFolder::read(trace), "{\"the\":\"old trace\"}\n");
  EXPECT_EQ(folder.entryCount(), 2u);
}

}  // namespace
}  // namespace ll::sim
