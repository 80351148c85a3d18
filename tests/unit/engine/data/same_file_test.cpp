/*
 * Checks isSameFile and refuseOutputsOverInputs, which keep a run from overwriting its own inputs.
 * The first compares two paths by the file they lead to; the second raises a FileError when an
 * output meets an input or another output.
 */
#include "engine/data/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/file_error.h"
#include "unit/support/scratch_folder.h"

namespace ll {
namespace {

using ll::testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(SameFile, ComparesFilesNotTheirNames) {
  ScratchFolder folder("ll_same_file_");
  const std::string session = folder.write("s1.session", "wait 1\n");
  // Same content as the first file on purpose: equal bytes do not make two paths the same file.
  const std::string other = folder.write("s2.session", "wait 1\n");
  fs::create_hard_link(session, folder.path("hard.session"));
  fs::create_symlink(session, folder.path("soft.session"));
  const std::string dotted = (folder.root() / "." / "s1.session").string();
  EXPECT_TRUE(isSameFile(session, dotted));
  EXPECT_TRUE(isSameFile(session, folder.path("hard.session")));
  EXPECT_TRUE(isSameFile(session, folder.path("soft.session")));
  EXPECT_FALSE(isSameFile(session, other));
  EXPECT_FALSE(isSameFile(session, folder.path("new.json")));
  // Neither path exists, so there is no file to compare and the match must come from the paths
  // themselves, with the "." step ignored.
  EXPECT_TRUE(isSameFile(folder.path("new.json"), (folder.root() / "." / "new.json").string()));
}

TEST(SameFile, RefusesAnOutputThatIsAnInputOrAnotherOutput) {
  ScratchFolder folder("ll_same_file_");
  const std::string session = folder.write("s1.session", "wait 1\n");
  const std::string dotted = (folder.root() / "." / "s1.session").string();
  try {
    // The first output is acceptable and the second is the input under another spelling. The error
    // names both as the caller wrote them.
    refuseOutputsOverInputs({folder.path("trace.json"), dotted}, {folder.path("deck.csv"), session});
    ADD_FAILURE() << "accepted";
  } catch (const FileError& e) {
    EXPECT_EQ(e.file(), dotted);
    EXPECT_EQ(e.reason(), "is the input " + session + "; writing it would destroy it, so name another output");
  }
  // These outputs clash with each other, not with the input, and neither exists yet.
  EXPECT_THROW(refuseOutputsOverInputs({folder.path("a.json"), folder.path("a.json")}, {session}), FileError);
  EXPECT_NO_THROW(refuseOutputsOverInputs({folder.path("a.json"), folder.path("b.html")}, {session}));
}

}  // namespace
}  // namespace ll
