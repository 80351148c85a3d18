/*
 * Reads whole files under a size limit. The steps are layered: readFileText opens through
 * openInputFile, which first runs requireRegularFile, so the kind of file is settled before a
 * stream touches it. Stream calls clear errno first, so that a stale value is not reported as the
 * cause.
 */
#include "engine/data/input_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/data/file_kind.h"

namespace ll {

void requireRegularFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing path can set the error code too, so it is told apart before the general error test.
  if (status.type() == std::filesystem::file_type::not_found) {
    throw FileError(path, "cannot be read: " + systemReason(ENOENT, "no such file"));
  }
  if (error) throw FileError(path, "cannot be read: " + error.message());
  if (status.type() != std::filesystem::file_type::regular) {
    throw FileError(path, "is " + fileKindName(status.type()) + ", not a file");
  }
}

std::ifstream openInputFile(const std::string& path) {
  requireRegularFile(path);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, "cannot be read: " + systemReason(errno, "cannot be opened"));
  return in;
}

std::string readFileText(const std::string& path, std::size_t maxBytes) {
  std::ifstream in = openInputFile(path);
  std::string text;
  char chunk[64 * 1024];
  for (;;) {
    errno = 0;
    in.read(chunk, sizeof chunk);
    const auto got = static_cast<std::size_t>(in.gcount());
    // The text held never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100
    // and 60 bytes held, 40 more are kept and 41 are refused.
    if (got > maxBytes - text.size()) {
      throw FileError(path, "is larger than " + byteSizeText(maxBytes) + ", the most this file may hold");
    }
    text.append(chunk, got);
    if (in.bad()) throw FileError(path, "cannot be read: " + systemReason(errno, "read error"));
    // The last, short read sets eof, and its bytes are already appended.
    if (in.eof()) return text;
  }
}

std::string byteSizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  // Only exact multiples use the larger unit: 65536 gives "64 KiB", 1536 stays "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace ll
