#pragma once
// What every fuzz target shares: a check that stops the run with the input's fault described, and
// line counting for the readers' FILE:LINE messages.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property that must hold for every input. libFuzzer saves the input that breaks it as a crash.
#define LL_FUZZ_CHECK(condition, detail)                                                               \
  do {                                                                                                 \
    if (!(condition)) ::ll::fuzz::fail(#condition, (detail), __FILE__, __LINE__);                     \
  } while (0)

namespace ll::fuzz {

[[noreturn]] inline void fail(const char* condition, const std::string& detail, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

// Lines as the CSV and animator readers count them: CRLF, LF and a lone CR each end one.
inline int countLines(std::string_view text) {
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

// Lines as the session reader counts them: LF ends one (a CR is a blank).
inline int countLfLines(std::string_view text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Well-formed UTF-8: no stray continuation, no sequence cut short, no overlong form, no surrogate,
// nothing past U+10FFFF.
inline bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    unsigned code = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3f);
    }
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

inline bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// What every reader's refusal must be: on a line of the input (from `firstLine` to `lines`), with a
// reason, in valid UTF-8 whenever the input was (a message quotes what it refuses whole), and
// written "FILE:LINE: reason".
template <typename Error>
void checkRefusal(const Error& e, std::string_view text, const std::string& file, int firstLine, int lines) {
  LL_FUZZ_CHECK(e.line() >= firstLine && e.line() <= lines, "error on line " + std::to_string(e.line()));
  LL_FUZZ_CHECK(!e.reason().empty(), e.what());
  LL_FUZZ_CHECK(!isUtf8(text) || isUtf8(e.what()), e.what());
  LL_FUZZ_CHECK(startsWith(e.what(), file + ":" + std::to_string(e.line()) + ": "), e.what());
}

}  // namespace ll::fuzz
