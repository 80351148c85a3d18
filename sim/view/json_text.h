#pragma once
// Small helpers for writing JSON by hand: quoted strings and short numbers.

#include <string>
#include <string_view>

namespace ll::sim {

// Appends `text` as a JSON string. Control characters are escaped; so is '<', so that the text can
// stand inside an HTML <script> element without ending it.
void appendJsonString(std::string& out, std::string_view text);
std::string jsonString(std::string_view text);

// Appends `value` with at most `decimals` decimals and no trailing zeros ("0.25", "-3", "0").
void appendJsonNumber(std::string& out, double value, int decimals);

}  // namespace ll::sim
