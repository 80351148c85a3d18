/*
 * Reads a session stream line by line and hands each non-blank line to parseSessionLine, counting
 * lines for error messages. One buffer is reused for every line, and a whole script is gathered by
 * calling next until it returns nothing.
 */
#include "session/session_reader.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/data/input_file.h"

namespace ll::sim {

namespace {

std::unique_ptr<std::istream> openSession(const std::string& file) {
  try {
    return std::make_unique<std::ifstream>(openInputFile(file));
  } catch (const FileError& e) {
    throw SessionError(file, 0, e.reason());
  }
}

}  // namespace

// `file` is copied, not moved: arguments have no fixed order of evaluation, and openSession needs
// the name intact.
SessionReader::SessionReader(std::string file) : SessionReader(file, openSession(file)) {}

SessionReader::SessionReader(std::string file, std::unique_ptr<std::istream> in)
    : file_(std::move(file)), in_(std::move(in)), buffer_(kMaxLineBytes + 2) {}

bool SessionReader::readLine(std::string& text) {
  if (!in_->good()) return false;
  // Keeps an older error from being reported as the reason for this read.
  errno = 0;
  in_->getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  const auto got = static_cast<std::size_t>(in_->gcount());
  if (in_->bad()) throw SessionError(file_, line_ + 1, "cannot be read: " + systemReason(errno, "read error"));
  // Failure without end of file means that the buffer filled up before a line end came.
  if (in_->fail() && !in_->eof()) {
    throw SessionError(file_, line_ + 1, "the line is longer than " + byteSizeText(kMaxLineBytes));
  }
  // After a final line end there is no further line. A last line without one still counts: `wait
  // 1` then gives 6 bytes, otherwise 7 with the line end.
  if (got == 0 && in_->eof()) return false;
  // gcount counts the line end that getline took away.
  const std::size_t length = in_->eof() ? got : got - 1;
  text.assign(buffer_.data(), length);
  ++line_;
  return true;
}

std::optional<SessionLine> SessionReader::next() {
  std::string text;
  while (readLine(text)) {
    // Some editors start UTF-8 files with a byte order mark; it is not part of the first command.
    if (line_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (std::optional<SessionLine> parsed = parseSessionLine(file_, line_, text)) return parsed;
  }
  return std::nullopt;
}

namespace {

SessionScript readAll(SessionReader& reader) {
  SessionScript script;
  script.file = reader.file();
  while (std::optional<SessionLine> line = reader.next()) script.lines.push_back(std::move(*line));
  return script;
}

}  // namespace

SessionScript parseSession(const std::string& file, const std::string& text) {
  SessionReader reader(file, std::make_unique<std::istringstream>(text));
  return readAll(reader);
}

SessionScript readSessionFile(const std::string& path) {
  SessionReader reader(path);
  return readAll(reader);
}

}  // namespace ll::sim
