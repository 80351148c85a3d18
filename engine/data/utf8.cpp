/*
 * Scans text one UTF-8 sequence at a time and stops at the first fault, reporting the offset where
 * that sequence starts. A separate check of the first two bytes recognises UTF-16.
 */
#include "engine/data/utf8.h"

#include <cstdio>

namespace ll {

namespace {

std::string byteText(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

}  // namespace

std::optional<TextFault> findTextFault(std::string_view text) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = byteAt(i);
    if (lead == 0) return TextFault{i, "a NUL byte"};
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t code = 0;
    // The lead byte gives the length, and the mask keeps its payload bits. Leads 0xC0 and 0xC1
    // could only encode values below 0x80, so they are refused separately.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else if (lead == 0xC0 || lead == 0xC1) {
      return TextFault{i, "an overlong UTF-8 form (byte " + byteText(lead) + ")"};
    } else {
      return TextFault{i, "invalid UTF-8 byte " + byteText(lead)};
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. The size
    // test comes first so that a truncated end is not read past.
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size() || (byteAt(i + k) & 0xC0) != 0x80) {
        return TextFault{i, "a UTF-8 sequence cut short (byte " + byteText(lead) + ")"};
      }
      code = (code << 6) | (byteAt(i + k) & 0x3F);
    }
    // Indexed by length. E0 80 80 decodes to 0, below the 0x800 that needs three bytes, so it is
    // overlong.
    constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallestOfLength[length]) return TextFault{i, "an overlong UTF-8 form (byte " + byteText(lead) + ")"};
    if (code >= 0xD800 && code <= 0xDFFF) return TextFault{i, "a UTF-16 surrogate written as UTF-8"};
    // Lead 0xF4 can still go too far: F4 90 80 80 decodes to 0x110000.
    if (code > 0x10FFFF) return TextFault{i, "a code point past U+10FFFF"};
    i += length;
  }
  return std::nullopt;
}

bool looksLikeUtf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  if (text.size() < 2) return false;
  const auto ascii = [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; };
  return (ascii(text[0]) && text[1] == '\0') || (text[0] == '\0' && ascii(text[1]));
}

}  // namespace ll
