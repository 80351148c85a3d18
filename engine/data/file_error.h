#pragma once

#include <stdexcept>
#include <string>

namespace ll {

// A file that cannot be read or written as asked. what() is "FILE: REASON"; the reason is the
// system's own where it gave one ("No space left on device").
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason);

  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// The system's message for `error` (an errno value), or `fallback` when it is 0.
std::string systemReason(int error, const char* fallback);

}  // namespace ll
