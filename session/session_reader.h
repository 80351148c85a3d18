#pragma once
// A session read a line at a time, so that a session of any length plays in bounded memory: the
// runner plays each command as it is read, and a line that is not a command stops it there with
// the file, the line and the reason.

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/session_script.h"

namespace ll::sim {

class SessionReader {
 public:
  // The longest line a session may hold: room for any QR text under test.
  static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

  // Opens a session file: a regular file (links followed). Throws SessionError(file, 0, reason)
  // with the system's reason when it cannot be read.
  explicit SessionReader(std::string file);
  // Reads a session from `in`; `file` names it in errors.
  SessionReader(std::string file, std::unique_ptr<std::istream> in);

  // The next command; none at the end of the file. Blank and comment lines are skipped. Throws
  // SessionError at a line that is not a valid command, is longer than kMaxLineBytes, or cannot
  // be read.
  std::optional<SessionLine> next();

  const std::string& file() const { return file_; }

 private:
  bool readLine(std::string& text);

  std::string file_;
  std::unique_ptr<std::istream> in_;
  std::vector<char> buffer_;
  int line_ = 0;
};

}  // namespace ll::sim
