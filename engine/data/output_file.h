#pragma once
// Writing an output so that nothing is lost: the bytes go to a temporary file beside the target,
// every write and the final flush and close are checked, and only a complete file is renamed over
// the target. A failure (a full disk, a removed folder) leaves the target as it was and throws
// the system's reason. The target must be a regular file or not exist yet: a symbolic link is
// refused rather than followed, and so is anything else (a FIFO, a device, a directory).

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/data/file_error.h"

namespace ll {

class OutputFile {
 public:
  // Checks the target and creates the temporary file, so that a missing folder or a refused
  // target is reported before any work is done. Throws FileError naming `path`.
  explicit OutputFile(std::string path);
  // Removes the temporary file unless commit() succeeded; the target is left untouched.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends bytes; throws FileError with the system's reason when they cannot be written. After a
  // failure every further write and commit() throw the same error.
  void write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target. Throws FileError on failure,
  // leaving the target as it was. A second call is a no-op.
  void commit();

  const std::string& path() const { return path_; }
  std::size_t bytesWritten() const { return written_; }

 private:
  [[noreturn]] void fail(int error, const char* fallback);
  void discard();

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::size_t written_ = 0;
  bool committed_ = false;
  std::string failure_;  // the reason of the first failure, repeated by every later call
};

// Refuses a target that may not be replaced: a symbolic link, or anything but a regular file.
// A target that does not exist yet is fine. Throws FileError naming `path`.
void requireReplaceableTarget(const std::string& path);

// Refuses what OutputFile would refuse on opening: a target that may not be replaced, a name
// that is a folder, or a folder that does not exist. For outputs written only after a run, so
// that a wrong name costs no run. Throws FileError naming `path`.
void requireWritableTarget(const std::string& path);

// A new, empty file beside `target` for a writer to fill before moveIntoPlace: hidden and named as
// unfinished (".NAME.N.part.EXT", the target's extension kept, as some writers pick their format
// from it), created here so that no file or link already under that name is written through. The
// file is returned open for writing. Throws FileError naming `target`.
struct FileBeside {
  std::string path;
  std::FILE* file = nullptr;
};
FileBeside createFileBeside(const std::string& target);

// Renames `temporary` over `target`: the target is checked again first (something may have been
// put there meanwhile), and a replaced file keeps its permissions. Throws FileError naming `target`;
// `temporary` is left for the caller to remove.
void moveIntoPlace(const std::string& temporary, const std::string& target);

// Writes the whole text to `path` through an OutputFile.
void writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace ll
