#include "sim/view/qr_matrix.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace ll::sim::view {

std::vector<std::string> qrMatrix(const std::string& text) {
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M),
                                                 &QRcode_free);
  if (!code) throw std::runtime_error("the QR text '" + text + "' cannot be encoded");
  const int width = code->width;
  std::vector<std::string> rows(static_cast<std::size_t>(width), std::string(static_cast<std::size_t>(width), '0'));
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bit 0 of each module byte is its colour; the other bits say what the module is for.
      if (code->data[y * width + x] & 1) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
    }
  }
  return rows;
}

}  // namespace ll::sim::view
