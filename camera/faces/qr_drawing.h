#pragma once
// A QR code drawn as crisp black modules on a white square.

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ll::camera {

// The quiet zone, in modules, kept white inside the square on every side: the four that readers
// expect, so that a code printed beside artwork or a cut edge still reads.
constexpr int kQrQuietModules = 4;

// The modules of a QR code without its quiet zone: `size` a side, row by row, true where black.
struct QrModules {
  int size = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// `text` as a QR code at the highest error correction. Throws std::invalid_argument, naming the
// text, when it cannot be encoded (too long for any code).
QrModules encodeQr(const std::string& text);

// Fills the square (x, y, side) white and draws the code of `text` in it, centred, with the quiet
// zone inside the square. Edges are drawn without smoothing, so modules stay sharp in an image.
void drawQrCode(cairo_t* cr, const std::string& text, double x, double y, double side);

}  // namespace ll::camera
