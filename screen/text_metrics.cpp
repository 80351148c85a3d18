/*
 * Measures and wraps text by counting letters and giving each the same share of the font size, a
 * little more in bold. Wrapping relies on the same width function, so wrapped lines agree with
 * measured ones.
 */
#include "screen/text_metrics.h"

// Stand-in measurements until the font's own metrics are generated: every letter half an em wide.

namespace ll::screen {

namespace {

std::size_t letters(std::string_view text) {
  std::size_t count = 0;
  // Skips UTF-8 continuation bytes, so a two-byte letter such as é counts once.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

float textWidth(std::string_view text, float size, bool bold) {
  return static_cast<float>(letters(text)) * size * (bold ? 0.6f : 0.55f);
}

FontExtent fontExtent(bool) { return {0.928f, 0.236f}; }

float baselineFromMiddle(float middle, float size, bool bold) {
  const FontExtent e = fontExtent(bold);
  // At size 10 this adds 10 * 0.692 / 1.164 / 2, about 2.97, so y grows downwards here.
  return middle + size * (e.ascent - e.descent) / (e.ascent + e.descent) / 2;
}

std::vector<std::string> wrapText(std::string_view text, float width, float size, bool bold) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      const std::size_t from = paragraph.find_first_not_of(" \t\r", at);
      if (from == std::string_view::npos) break;
      const std::size_t to = std::min(paragraph.find_first_of(" \t\r", from), paragraph.size());
      const std::string word(paragraph.substr(from, to - from));
      const std::string next = line.empty() ? word : line + " " + word;
      // A word too wide for an empty line is kept whole.
      if (!line.empty() && textWidth(next, size, bold) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = next;
      }
      at = to;
    }
    // Pushed even when empty, so blank paragraphs keep their line and empty text gives one.
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace ll::screen
