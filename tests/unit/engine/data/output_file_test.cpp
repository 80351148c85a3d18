/*
 * Drives OutputFile and writeFileAtomically against real targets in a scratch folder. Text written
 * to an OutputFile stays away from the target until commit, so each test looks at the target's
 * content and the folder's entry count afterwards to show what was replaced, kept or left behind.
 * Inner scopes matter here: they end the OutputFile's life before the folder is inspected.
 */
#include "engine/data/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "unit/support/file_size_limit.h"
#include "unit/support/scratch_folder.h"

namespace ll {
namespace {

using ll::testing::FileSizeLimit;
using ll::testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(OutputFile, ReplacesTheTargetOnlyWhenCommittedAndLeavesNoTemporaryFile) {
  ScratchFolder folder("ll_output_file_");
  const std::string target = folder.write("trace.json", "old");
  {
    OutputFile out(target);
    out.write("new ");
    out.write("text");
    // Both writes are done, yet a reader still sees the old content, because the replacement
    // happens in commit.
    EXPECT_EQ(ScratchFolder::read(target), "old");
    out.commit();
    // A second commit must be harmless: it neither throws nor changes the content or the byte
    // count, 4 + 4 = 8.
    out.commit();
    EXPECT_EQ(out.bytesWritten(), 8u);
  }
  EXPECT_EQ(ScratchFolder::read(target), "new text");
  // Counted after the destructor has run; one entry means that the target stands alone, with no
  // temporary file beside it.
  EXPECT_EQ(folder.entryCount(), 1u);
}

TEST(OutputFile, LeftUncommittedLeavesTheTargetAsItWas) {
  ScratchFolder folder("ll_output_file_");
  const std::string target = folder.write("page.html", "good page");
  {
    OutputFile out(target);
    out.write("half a pa");
  }
  EXPECT_EQ(ScratchFolder::read(target), "good page");
  {
    // The same holds where no target existed before: dropping the uncommitted output must not
    // create one.
    OutputFile out(folder.path("fresh.html"));
    out.write("x");
  }
  EXPECT_FALSE(fs::exists(folder.path("fresh.html")));
  EXPECT_EQ(folder.entryCount(), 1u);
}

TEST(OutputFile, AFailedWriteReportsTheSystemsReasonAndKeepsTheGoodFile) {
  ScratchFolder folder("ll_output_file_");
  const std::string target = folder.write("trace.json", "the last good trace");
  std::string message;
  {
    OutputFile out(target);
    // Declared after out, so it is lifted before out is destroyed. The loop offers 1000 * 1024
    // bytes against a limit of 4096, so the failure comes at the latest in commit, even if writes
    // are buffered.
    FileSizeLimit limit(4096);
    try {
      for (int i = 0; i < 1000; ++i) out.write(std::string(1024, 'x'));
      out.commit();
    } catch (const FileError& e) {
      message = e.what();
    }
    // The failure sticks: once a write has failed, later writes and commits throw too, so a
    // truncated text can't replace the good file.
    EXPECT_THROW(out.write("more"), FileError);
    EXPECT_THROW(out.commit(), FileError);
  }
  EXPECT_EQ(message, target + ": cannot be written: File too large");
  EXPECT_EQ(ScratchFolder::read(target), "the last good trace");
  EXPECT_EQ(folder.entryCount(), 1u);
}

TEST(OutputFile, RefusesATargetThatIsNotAFileBeforeWritingAnything) {
  ScratchFolder folder("ll_output_file_");
  const std::string elsewhere = folder.write("elsewhere.png", "someone else's file");
  fs::create_symlink(elsewhere, folder.path("T-00.png"));
  ASSERT_EQ(mkfifo(folder.path("kit.pdf").c_str(), 0600), 0);
  fs::create_directory(folder.path("T-01.png"));
  struct Case {
    std::string path;
    std::string reasonStart;
  };
  // Each refusal comes from the constructor, before any write. The last case has no folder to hold
  // the output, and the folder is not created for it.
  const Case cases[] = {
      {folder.path("T-00.png"), "is a symbolic link; it is not followed"},
      {folder.path("kit.pdf"), "is a FIFO, not a file"},
      {folder.path("T-01.png"), "is a directory, not a file"},
      {"/dev/full", "is a character device, not a file"},
      {folder.path("missing/out.json"), "its folder " + folder.path("missing") + " does not exist"},
  };
  for (const Case& c : cases) {
    try {
      OutputFile out(c.path);
      ADD_FAILURE() << c.path << ": opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.file(), c.path);
      // rfind with position 0 matches at the start only, so the reason may go on after the
      // expected words.
      EXPECT_EQ(e.reason().rfind(c.reasonStart, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(ScratchFolder::read(elsewhere), "someone else's file");
  // The four entries are the ones made above: a file, a link, a FIFO and a directory. A refused
  // open adds nothing.
  EXPECT_EQ(folder.entryCount(), 4u);
}

TEST(OutputFile, RefusesToCommitOverALinkPutAtTheTargetDuringTheRun) {
  ScratchFolder folder("ll_output_file_");
  const std::string elsewhere = folder.write("elsewhere.txt", "kept");
  OutputFile out(folder.path("out.txt"));
  out.write("text");
  // The link appears after the constructor has accepted the path, so commit has to look at the
  // target again. Neither the link nor the file it points to may change.
  fs::create_symlink(elsewhere, folder.path("out.txt"));
  EXPECT_THROW(out.commit(), FileError);
  EXPECT_EQ(ScratchFolder::read(elsewhere), "kept");
  EXPECT_TRUE(fs::is_symlink(folder.path("out.txt")));
}

TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
  ScratchFolder folder("ll_output_file_");
  const std::string target = folder.write("kit.sh", "old");
  // The execute bit is the telling one, since a newly created file would not normally have it; the
  // replacement has to take it over from the old file.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  writeFileAtomically(target, "new");
  EXPECT_EQ(ScratchFolder::read(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

}  // namespace
}  // namespace ll
