#pragma once
// Checking that text is UTF-8, so that a sheet saved in another encoding is refused where it is
// read rather than garbling the screen later.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ll {

struct TextFault {
  std::size_t offset = 0;  // of the first offending byte
  std::string reason;      // "invalid UTF-8 byte 0xFF", "a NUL byte", ...
};

// The first byte that makes `text` other than UTF-8 without NUL bytes: a byte that cannot start
// or continue a sequence, a sequence cut short, an overlong form, a surrogate or a code point past
// U+10FFFF; or a NUL byte. None for valid text.
std::optional<TextFault> findTextFault(std::string_view text);

// Whether the text starts as UTF-16 does (a UTF-16 byte order mark, or an ASCII character
// followed or preceded by a NUL byte).
bool looksLikeUtf16(std::string_view text);

}  // namespace ll
