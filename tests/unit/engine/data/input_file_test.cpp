/*
 * Exercises readFileText and byteSizeText on real files, links, a FIFO, a directory and a device
 * set up in a scratch folder. Successful reads are compared byte for byte, while refused ones go
 * through refusal, which turns the FileError into text so that whole messages can be compared.
 */
#include "engine/data/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "unit/support/scratch_folder.h"

namespace ll {
namespace {

using ll::testing::ScratchFolder;

// Gives back the message of the FileError that the read must raise, after checking that the error
// carries the path as passed. A read that succeeds is recorded as a failure, and the empty string
// lets the caller go on.
std::string refusal(const std::string& path, std::size_t maxBytes = 1024) {
  try {
    readFileText(path, maxBytes);
  } catch (const FileError& e) {
    EXPECT_EQ(e.file(), path);
    return e.what();
  }
  ADD_FAILURE() << path << ": read";
  return "";
}

TEST(InputFile, ReadsARegularFileByteForByteAlsoThroughALink) {
  ScratchFolder folder("ll_input_file_");
  // The explicit length keeps what follows the embedded NUL; from the literal alone the string
  // would stop after "a".
  const std::string bytes("a\0b\r\n\xff", 6);
  const std::string file = folder.write("sheet.csv", bytes);
  std::filesystem::create_symlink(file, folder.path("link.csv"));
  // The limit is inclusive: 6 bytes pass a limit of 6, as an empty file passes 0 below.
  EXPECT_EQ(readFileText(file, 6), bytes);
  EXPECT_EQ(readFileText(folder.path("link.csv"), 6), bytes);
  EXPECT_EQ(readFileText(folder.write("empty.csv", ""), 0), "");
}

TEST(InputFile, RefusesWhatIsNotAFileSayingWhatItIs) {
  ScratchFolder folder("ll_input_file_");
  const std::string fifo = folder.path("pipe.csv");
  // Nothing writes to this FIFO, so an ordinary blocking open for reading would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path("zero.csv"));
  std::filesystem::create_directory(folder.path("dir.csv"));
  std::filesystem::create_symlink(folder.path("nowhere"), folder.path("dangling.csv"));
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {fifo, fifo + ": is a FIFO, not a file"},
      {folder.path("zero.csv"), folder.path("zero.csv") + ": is a character device, not a file"},
      {folder.path("dir.csv"), folder.path("dir.csv") + ": is a directory, not a file"},
      {folder.path("absent.csv"), folder.path("absent.csv") + ": cannot be read: No such file or directory"},
      {folder.path("dangling.csv"), folder.path("dangling.csv") + ": cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.path), c.message);
}

TEST(InputFile, RefusesAFileLargerThanItsLimitNamingTheLimit) {
  ScratchFolder folder("ll_input_file_");
  const std::string file = folder.write("big.csv", std::string(200 * 1024 + 1, 'x'));
  EXPECT_EQ(readFileText(file, 200 * 1024 + 1).size(), 200u * 1024 + 1);
  EXPECT_EQ(refusal(file, 200 * 1024), file + ": is larger than 200 KiB, the most this file may hold");
}

TEST(InputFile, StatesSizesInTheLargestWholeUnit) {
  EXPECT_EQ(byteSizeText(1), "1 byte");
  // 1000 is not a multiple of 1024, so it stays in bytes.
  EXPECT_EQ(byteSizeText(1000), "1000 bytes");
  EXPECT_EQ(byteSizeText(64 * 1024), "64 KiB");
  EXPECT_EQ(byteSizeText(16u << 20), "16 MiB");
}

}  // namespace
}  // namespace ll
