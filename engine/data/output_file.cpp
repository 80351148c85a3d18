/*
 * Carries an output from a checked target, through a temporary file in the same folder, to a
 * rename at commit. OutputFile owns the stream and the temporary's name; its write and commit
 * share failure_, which holds the first failure, and discard, which gives up both resources.
 * createFileBeside and moveIntoPlace hold the two ends of that path, so another writer can fill
 * the file between them.
 */
#include "engine/data/output_file.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "engine/data/file_kind.h"

namespace ll {

namespace fs = std::filesystem;

void requireReplaceableTarget(const std::string& path) {
  std::error_code error;
  // symlink_status looks at the link itself; status would report what it points to, and a link to
  // a regular file would pass.
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return;
  if (error) throw FileError(path, error.message());
  if (status.type() == fs::file_type::symlink) {
    throw FileError(path, "is a symbolic link; it is not followed, so name the file itself or remove the link");
  }
  if (status.type() != fs::file_type::regular) {
    throw FileError(path, "is " + fileKindName(status.type()) + ", not a file; name a file to write");
  }
}

void requireWritableTarget(const std::string& path) {
  requireReplaceableTarget(path);
  const fs::path target(path);
  // A path such as "out/" has an empty filename.
  if (target.filename().empty()) throw FileError(path, "names a folder, not a file");
  // A bare name such as "a.csv" has no parent, so the current folder is checked.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw FileError(path, "its folder " + folder.string() + " does not exist");
}

namespace {

// A name beside the target that no other writer uses: hidden, marked as unfinished, with a random
// part so that two runs writing the same target do not share it, and the target's extension.
std::string temporaryNameFor(const fs::path& target, unsigned number) {
  // For "out/run.csv" and 7 this gives "out/.run.7.part.csv". Staying in the target's folder lets
  // the final rename work without crossing filesystems.
  const std::string name = "." + target.stem().string() + "." + std::to_string(number) + ".part" +
                           target.extension().string();
  return (target.parent_path() / name).string();
}

unsigned randomSeed() {
  // The clock is mixed in because random_device may be deterministic on some platforms.
  std::random_device device;
  return device() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

FileBeside createFileBeside(const std::string& target) {
  std::minstd_rand numbers(randomSeed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    FileBeside made{temporaryNameFor(fs::path(target), static_cast<unsigned>(numbers()))};
    errno = 0;
    // "x": created here or not at all, so an existing file (or a link planted under that name)
    // is never written through.
    made.file = std::fopen(made.path.c_str(), "wbx");
    if (made.file != nullptr) return made;
    // Only a name already taken is worth another number; other errors would recur. errno still
    // holds the last cause for the throw below.
    if (errno != EEXIST) break;
  }
  throw FileError(target, "cannot be written: " + systemReason(errno, "cannot create a file beside it"));
}

void moveIntoPlace(const std::string& temporary, const std::string& target) {
  requireReplaceableTarget(target);
  std::error_code error;
  const fs::file_status old = fs::status(target, error);
  // The old permissions are set before the rename, so the target does not appear with the
  // temporary's. Failing to copy them does not stop the rename.
  if (!error && old.type() == fs::file_type::regular) fs::permissions(temporary, old.permissions(), error);
  error.clear();
  fs::rename(temporary, target, error);
  if (error) throw FileError(target, "cannot be written: " + systemReason(error.value(), "cannot be renamed into place"));
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  requireWritableTarget(path_);
  FileBeside made = createFileBeside(path_);
  temporary_ = std::move(made.path);
  file_ = made.file;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view bytes) {
  // Tested before file_, because a failure also closes the stream and would otherwise be reported
  // as "already closed".
  if (!failure_.empty()) throw FileError(path_, failure_);
  if (file_ == nullptr) throw FileError(path_, "was already closed; nothing more can be written");
  if (bytes.empty()) return;
  errno = 0;
  const std::size_t put = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  written_ += put;
  if (put != bytes.size()) fail(errno, "cannot be written");
}

void OutputFile::commit() {
  if (committed_) return;
  if (!failure_.empty()) throw FileError(path_, failure_);
  errno = 0;
  if (std::fflush(file_) != 0) fail(errno, "cannot be written");
  // fclose ends the stream even when it fails, so file_ is emptied first; otherwise fail would
  // reach discard and close it twice.
  std::FILE* file = std::exchange(file_, nullptr);
  errno = 0;
  if (std::fclose(file) != 0) fail(errno, "cannot be closed");
  try {
    moveIntoPlace(temporary_, path_);
  } catch (const FileError& e) {
    // Only the reason is kept, since FileError puts the path in front again on later calls.
    failure_ = e.reason();
    discard();
    throw;
  }
  // Set only after the rename, because it stops discard from removing the temporary.
  committed_ = true;
}

void OutputFile::fail(int error, const char* fallback) {
  failure_ = "cannot be written: " + systemReason(error, fallback);
  discard();
  throw FileError(path_, failure_);
}

void OutputFile::discard() {
  if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
  if (!committed_ && !temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    // Clearing the name makes a second call, such as the destructor's after a failure, do nothing.
    temporary_.clear();
  }
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  OutputFile out(path);
  out.write(bytes);
  out.commit();
}

}  // namespace ll
