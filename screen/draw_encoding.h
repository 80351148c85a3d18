#pragma once
// A draw list as the canvases read it: each item as numbers in the draw format (draw_format.json,
// whose names draw_format.h and draw_format.js both give), its texts and face names as indices into
// a table of strings that the reader keeps, so that a string is handed over once.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "screen/draw_list.h"

namespace ll::screen {

class StringTable {
 public:
  // The string's index, added when it is new.
  int id(const std::string& text);
  // The strings added since the last call, in index order; the reader appends them to its table.
  std::vector<std::string> takeAdded();
  // Forgets every string (the reader must drop its table too): for a table grown past its use.
  void clear();
  std::size_t size() const { return strings_.size(); }

 private:
  std::unordered_map<std::string, int> ids_;
  std::vector<std::string> strings_;
  std::size_t taken_ = 0;
};

// Appends one item's numbers to `out`.
void encodeItem(const DrawItem& item, StringTable& strings, std::vector<float>& out);
// Every item of `list`, in drawing order.
void encodeItems(const DrawList& list, StringTable& strings, std::vector<float>& out);

}  // namespace ll::screen
