#pragma once
// The application's one log. Every line carries the application time at which it was written.
// Control characters are escaped on the way in, so one log line is always one line of text,
// whatever a QR code or a file put into it.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ll {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  double time = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

// Escapes control characters (and DEL) as \n, \r, \t, \\ or \xHH; other bytes pass unchanged.
std::string escapeControl(std::string_view text);
// Shows every control character (and DEL) as \xHH and leaves every other byte as it is, backslashes
// too: for echoing outside text (a session line, a QR text) exactly, on one line of a terminal.
std::string hexEscapeControl(std::string_view text);

// Outside text echoed in a message (a word of a session line, a cell of a sheet), cut to about
// `limit` bytes at a character boundary with a mark saying how much was left out, so that a
// 10 MB word gives a short line: "123456…[10485680 more bytes]". Shorter text is returned whole.
std::string cutForMessage(std::string_view text, std::size_t limit = 80);

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);
  // Writes the line only the first time this log is given `key`, so that a fault met every frame
  // is said once. Later calls with the same key are no-ops.
  void writeOnce(LogLevel level, std::string_view key, std::string_view text);

  const std::vector<LogLine>& lines() const { return lines_; }
  // The time source for new lines (the application clock); lines are stamped 0 without one.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Called with every new line, after it is stored (the runner prints from here).
  void setSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }
  // Lines kept in memory, and the bytes of their texts: past either, the oldest lines are dropped
  // (a tenth at a time, so trimming costs nothing per line) and a long run stays bounded however
  // long its lines are. Indices into lines() shift accordingly: use totalWritten() to count lines
  // across drops, and dropped() for how many went.
  void setCapacity(std::size_t capacity) { capacity_ = capacity; }
  void setCapacityBytes(std::size_t bytes) { capacityBytes_ = bytes; }
  std::size_t totalWritten() const { return total_; }
  std::size_t dropped() const { return total_ - lines_.size(); }
  std::size_t bytesKept() const { return bytes_; }

 private:
  std::vector<LogLine> lines_;
  std::function<double()> clock_;
  std::function<void(const LogLine&)> sink_;
  std::size_t capacity_ = 1'000'000;
  std::size_t capacityBytes_ = std::size_t{64} << 20;
  std::size_t total_ = 0;
  std::size_t bytes_ = 0;  // of the texts in lines_
  std::set<std::string, std::less<>> onceKeys_;
};

std::string_view levelName(LogLevel level);

}  // namespace ll
