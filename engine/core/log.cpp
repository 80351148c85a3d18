/*
 * Keeps the log's lines in memory within a line limit and a byte limit, and prepares outside text
 * for display. A write escapes the text first, then makes room, stores the line and passes it to
 * the sink, so the byte limit counts escaped text.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace ll {

namespace {

// Takes an unsigned byte because UTF-8 bytes from 0x80 up would be negative as a signed char and
// pass the `< 0x20` test.
bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

void appendHex(std::string& out, unsigned char byte) {
  // Four characters, such as \x1b, and the terminating zero.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

}  // namespace

std::string escapeControl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Escaped too, so that a backslash followed by n in the input stays distinct from a real
      // newline.
      case '\\': out += "\\\\"; break;
      default:
        if (isControl(static_cast<unsigned char>(c))) {
          appendHex(out, static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string hexEscapeControl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isControl(static_cast<unsigned char>(c))) {
      appendHex(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

std::string cutForMessage(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // The text is longer than `limit` here, so text[cut] exists. If a three-byte character fills
  // bytes 79 to 81 and the limit is 80, the cut moves back to 79 and leaves out the whole
  // character.
  std::size_t cut = limit;
  // Back to the start of a UTF-8 character, so that the kept part stays valid text.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026[" + std::to_string(text.size() - cut) + " more bytes]";
}

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{clock_ ? clock_() : 0.0, level, escapeControl(text)};
  ++total_;
  if (lines_.size() >= capacity_ || bytes_ + line.text.size() > capacityBytes_) {
    // Drop the oldest tenth (of the lines, or of the bytes) at once.
    const std::size_t keepBytes = capacityBytes_ - capacityBytes_ / 10;
    // At the line limit a tenth goes, at least one line: 100000 of 1000000. When only the bytes
    // are over, this starts at 0 and the loop below drops lines until the new one fits in nine
    // tenths of the limit. A line larger than that empties the list and is still stored.
    std::size_t drop = lines_.size() >= capacity_ ? std::min(lines_.size(), std::max<std::size_t>(1, capacity_ / 10)) : 0;
    std::size_t left = bytes_;
    for (std::size_t i = 0; i < drop; ++i) left -= lines_[i].text.size();
    while (drop < lines_.size() && left + line.text.size() > keepBytes) left -= lines_[drop++].text.size();
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ = left;
  }
  bytes_ += line.text.size();
  lines_.push_back(std::move(line));
  // The reference points into lines_, so a sink that wants to keep the line must copy it.
  if (sink_) sink_(lines_.back());
}

void Log::writeOnce(LogLevel level, std::string_view key, std::string_view text) {
  if (onceKeys_.find(key) != onceKeys_.end()) return;
  // Recorded before the write, so a sink that reports the same key again stops at the check above.
  onceKeys_.emplace(key);
  write(level, text);
}

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace ll
