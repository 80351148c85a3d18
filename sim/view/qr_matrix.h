#pragma once
// The QR symbol printed on an item: the module matrix for a text, as the page draws it.

#include <string>
#include <vector>

namespace ll::sim::view {

// Rows of '1' (dark) and '0' (light), square, without the quiet zone. Error correction level M,
// the smallest version that holds the text. Throws std::runtime_error when it cannot be encoded.
std::vector<std::string> qrMatrix(const std::string& text);

}  // namespace ll::sim::view
