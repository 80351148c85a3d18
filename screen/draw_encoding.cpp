/*
 * Flattens draw items into one array of floats. Each item becomes a record of fixed length for its
 * kind, a shape's being followed by its path, and texts and face names become indices from the
 * StringTable. After encoding, takeAdded() gives the strings the reader still lacks, so they must
 * reach it along with the numbers that refer to them.
 */
#include "screen/draw_encoding.h"

namespace ll::screen {

int StringTable::id(const std::string& text) {
  // The size before the push is the new string's index: "a" then "b" get 0 and 1, and "a" again
  // gets 0 with nothing stored.
  auto [it, added] = ids_.try_emplace(text, static_cast<int>(strings_.size()));
  if (added) strings_.push_back(text);
  return it->second;
}

std::vector<std::string> StringTable::takeAdded() {
  // With three strings taken and five stored, this copies indices 3 and 4.
  std::vector<std::string> added(strings_.begin() + static_cast<std::ptrdiff_t>(taken_), strings_.end());
  taken_ = strings_.size();
  return added;
}

void StringTable::clear() {
  ids_.clear();
  strings_.clear();
  // Indices restart at 0, and a stale count would make takeAdded() start past the end.
  taken_ = 0;
}

namespace {

void put(float* at, Rgba c) {
  at[0] = c.r;
  at[1] = c.g;
  at[2] = c.b;
  at[3] = c.a;
}

// Fills six consecutive slots: blur, four colour channels, then offsetY. The static_asserts in
// encodeItem hold the format to that span.
void putShadow(float* at, const Shadow& s) {
  at[0] = s.blur;
  put(at + 1, s.colour);
  at[5] = s.offsetY;
}

void encodeShape(const ShapeItem& shape, float* at) {
  namespace f = format::shape;
  at[f::paint] = static_cast<float>(shape.fill.paint);
  put(at + f::fillR, shape.fill.colour);
  put(at + f::fill2R, shape.fill.colour2);
  at[f::x0] = shape.fill.x0;
  at[f::y0] = shape.fill.y0;
  at[f::r0] = shape.fill.r0;
  at[f::x1] = shape.fill.x1;
  at[f::y1] = shape.fill.y1;
  at[f::r1] = shape.fill.r1;
  at[f::strokeWidth] = shape.stroke.width;
  put(at + f::strokeR, shape.stroke.colour);
  at[f::dash] = shape.stroke.dash;
  at[f::gap] = shape.stroke.gap;
  at[f::roundCaps] = shape.stroke.roundCaps ? 1 : 0;
  putShadow(at + f::shadowBlur, shape.shadow);
}

}  // namespace

void encodeItem(const DrawItem& item, StringTable& strings, std::vector<float>& out) {
  static_assert(format::shape::shadowOffsetY == format::shape::shadowBlur + 5);
  static_assert(format::image::shadowOffsetY == format::image::shadowBlur + 5);
  const std::size_t base = out.size();
  const int length = item.kind == ItemKind::Shape  ? format::shape::length
                     : item.kind == ItemKind::Text ? format::text::length
                                                   : format::image::length;
  // Zeroes the record, so fields not written below read 0. The pointer is taken afterwards because
  // growing may move the storage.
  out.resize(base + static_cast<std::size_t>(length), 0.0f);
  float* at = out.data() + base;
  namespace h = format::header;
  at[h::kind] = static_cast<float>(item.kind);
  at[h::flags] = item.flags;
  at[h::alpha] = item.alpha;
  at[h::a] = static_cast<float>(item.at.a);
  at[h::b] = static_cast<float>(item.at.b);
  at[h::c] = static_cast<float>(item.at.c);
  at[h::d] = static_cast<float>(item.at.d);
  at[h::e] = static_cast<float>(item.at.e);
  at[h::f] = static_cast<float>(item.at.f);
  switch (item.kind) {
    case ItemKind::Shape: {
      encodeShape(item.shape, at);
      const Path& path = item.shape.path;
      std::vector<float> tail;
      // Runs on through the path's flat argument list, so each op's count must equal what its
      // builder pushed, or later ops would read the wrong numbers.
      std::size_t arg = 0;
      for (PathOp op : path.ops()) {
        tail.push_back(static_cast<float>(op));
        for (int i = 0; i < Path::arguments(op); ++i) tail.push_back(path.args()[arg++]);
      }
      // Counts floats, not ops: a move, a line and a close give 3 ops and 4 arguments, so 7. It is
      // set before the insert, which may move the storage and leave `at` dangling.
      out[base + format::shape::pathLength] = static_cast<float>(tail.size());
      out.insert(out.end(), tail.begin(), tail.end());
      break;
    }
    case ItemKind::Text: {
      namespace f = format::text;
      const TextItem& text = item.text;
      at[f::string] = static_cast<float>(strings.id(text.text));
      at[f::size] = text.size;
      at[f::bold] = text.bold ? 1 : 0;
      at[f::align] = static_cast<float>(text.align);
      at[f::x] = text.x;
      at[f::y] = text.y;
      at[f::squeeze] = text.squeeze;
      put(at + f::colourR, text.colour);
      break;
    }
    case ItemKind::Image: {
      namespace f = format::image;
      const ImageItem& image = item.image;
      at[f::string] = static_cast<float>(strings.id(image.face));
      for (auto [field, value] : {std::pair{f::sx, image.sx}, {f::sy, image.sy}, {f::sw, image.sw}, {f::sh, image.sh},
                                  {f::x, image.x}, {f::y, image.y}, {f::w, image.w}, {f::h, image.h}}) {
        at[field] = value;
      }
      putShadow(at + f::shadowBlur, image.shadow);
      break;
    }
  }
}

void encodeItems(const DrawList& list, StringTable& strings, std::vector<float>& out) {
  for (const DrawItem& item : list.items) encodeItem(item, strings, out);
}

}  // namespace ll::screen
