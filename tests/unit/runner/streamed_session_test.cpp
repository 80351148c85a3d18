#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runner/session_runner.h"
#include "unit/support/scratch_folder.h"

namespace ll::sim {
namespace {

using ll::testing::ScratchFolder;

TEST(StreamedSession, PlaysTheLinesBeforeABadLineThenStopsThereWithStatusTwo) {
  ScratchFolder folder("ll_streamed_");
  const std::string file = folder.write("s.session", "frames 3\nexpect language English\nwiat 1\nframes 100\n");
  RunOptions options;
  options.quiet = true;
  std::ostringstream out;
  const int status = runSessionFiles({file}, content::loadContentFiles(LL_CONTENT_DIR), options, out);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.str().find(file + ":3: unknown command 'wiat' (did you mean wait?)\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(file + ": 1 passed, 0 failed (stopped)"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace ll::sim
