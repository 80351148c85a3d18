/*
 * Appends JSON text to a string the caller owns, one value at a time, with bytes from 0x80 up
 * copied unchanged.
 */
#include "sim/view/json_text.h"

#include <cmath>
#include <cstdio>

namespace ll::sim {

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the control character
    // test below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || c == '<' || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

void appendJsonNumber(std::string& out, double value, int decimals) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // Without a point, stripping zeros would turn 100 into 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // For example, -0.001 at two decimals prints as -0.00.
  if (text == "-0") text = "0";
  out += text;
}

}  // namespace ll::sim
