#include "camera/faces/qr_drawing.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <stdexcept>

namespace ll::camera {

QrModules encodeQr(const std::string& text) {
  // The highest error correction: the texts are short enough to fit the smallest code anyway,
  // and a card's code gets scuffed and is read at a slant.
  ZXing::BitMatrix matrix;
  try {
    matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).setEccLevel(8).encode(text, 0, 0);
  } catch (const std::exception& error) {
    throw std::invalid_argument("cannot encode \"" + text + "\" as a QR code: " + error.what());
  }
  QrModules modules;
  modules.size = matrix.width();
  modules.dark.resize(static_cast<std::size_t>(modules.size) * static_cast<std::size_t>(modules.size));
  for (int y = 0; y < modules.size; ++y) {
    for (int x = 0; x < modules.size; ++x) {
      modules.dark[static_cast<std::size_t>(y * modules.size + x)] = matrix.get(x, y);
    }
  }
  return modules;
}

void drawQrCode(cairo_t* cr, const std::string& text, double x, double y, double side) {
  const QrModules modules = encodeQr(text);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, side, side);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);

  const double module = side / (modules.size + 2 * kQrQuietModules);
  const double left = x + kQrQuietModules * module;
  const double top = y + kQrQuietModules * module;
  // One path for every module, filled at once: neighbouring modules join without seams.
  for (int row = 0; row < modules.size; ++row) {
    for (int column = 0; column < modules.size; ++column) {
      if (modules.at(column, row))
        cairo_rectangle(cr, left + column * module, top + row * module, module, module);
    }
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace ll::camera
