/*
 * Draws QR codes with Cairo at scales that do not fit whole pixels, then checks the pixels
 * themselves and has ZXing read the text back. The drawing helper asks the encoder for the module
 * count, works out the side in pixels from it, and hands that side back so that the test can cut
 * the code out of its grey ground. A text beyond the capacity of a QR code must raise an error
 * that quotes it.
 */
#include "camera/faces/qr_drawing.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>

#include "camera/faces/cairo_handles.h"

namespace ll::camera {
namespace {

// The code drawn alone on a mid-grey ground at `pixelsPerModule`, as one grey channel.
cv::Mat drawnCode(const std::string& text, double pixelsPerModule, double& sidePixels) {
  const QrModules modules = encodeQr(text);
  // The quiet zone lies on both sides of the modules, hence twice.
  sidePixels = (modules.size + 2 * kQrQuietModules) * pixelsPerModule;
  const int size = static_cast<int>(sidePixels) + 20;
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size));
  CairoContext cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0.5, 0.5, 0.5);
  cairo_paint(cr.get());
  // Millimetre units at a scale that puts module edges between pixels.
  const double side = 24;
  // Translating before scaling keeps the offset at 10 pixels; after the scale it would be 10
  // millimetre units.
  cairo_translate(cr.get(), 10, 10);
  cairo_scale(cr.get(), sidePixels / side, sidePixels / side);
  drawQrCode(cr.get(), text, 0, 0, side);
  cairo_surface_flush(surface.get());
  const cv::Mat rgbx(size, size, CV_8UC4, cairo_image_surface_get_data(surface.get()),
                     static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())));
  cv::Mat channel;
  cv::extractChannel(rgbx, channel, 1);
  // The extracted channel owns its pixels, so it outlives the surface, whose memory the
  // four-channel matrix merely wraps.
  return channel;
}

TEST(QrDrawing, DrawsModulesPureBlackOrWhiteAtAnyScale) {
  for (const double pixelsPerModule : {4.3, 5.7, 11.1}) {
    double side = 0;
    const cv::Mat code = drawnCode("T-03", pixelsPerModule, side);
    // The code starts at pixel 10. Starting at 11 and taking 2 off the side leaves out its border,
    // where it can blend with the ground.
    const cv::Mat square = code(cv::Rect(11, 11, static_cast<int>(side) - 2, static_cast<int>(side) - 2));
    // An antialiased module edge would give values between the two limits.
    const int grey = cv::countNonZero((square > 5) & (square < 250));
    EXPECT_EQ(grey, 0) << pixelsPerModule << " px a module";
    const ZXing::Result result = ZXing::ReadBarcode(
        {code.data, code.cols, code.rows, ZXing::ImageFormat::Lum, static_cast<int>(code.step)});
    EXPECT_EQ(result.isValid() ? result.text() : "<nothing read>", "T-03")
        << pixelsPerModule << " px a module";
  }
}

TEST(QrDrawing, RefusesATextTooLongForAnyCodeNamingIt) {
  // The largest QR code holds 4296 alphanumeric characters, so 8000 cannot fit.
  const std::string text(8000, 'A');
  try {
    encodeQr(text);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("AAAA"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace ll::camera
