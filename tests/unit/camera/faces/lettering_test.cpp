/*
 * Draws text on an in-memory Cairo surface and measures the ink it leaves, so the checks need no
 * stored pictures. The helper scales its context so that drawing calls take millimetres, and
 * converts the inked pixel columns back to millimetres for comparison. A test draws first and then
 * reads the surface, either as a grey matrix or as a left and right edge.
 */
#include "camera/faces/lettering.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>
#include <vector>

#include "camera/faces/cairo_handles.h"

namespace ll::camera {
namespace {

// A black surface of `width` x `height` millimetres at `pixelsPerMm`, drawn on in millimetres.
class LetteringSurface {
 public:
  LetteringSurface(double width, double height, double pixelsPerMm)
      : pixelsPerMm_(pixelsPerMm),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width * pixelsPerMm),
                                            static_cast<int>(height * pixelsPerMm))),
        cr_(cairo_create(surface_.get())) {
    cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    cairo_paint(cr_.get());
    cairo_scale(cr_.get(), pixelsPerMm, pixelsPerMm);
    cairo_set_source_rgb(cr_.get(), 1, 1, 1);
  }

  cairo_t* cr() { return cr_.get(); }

  // Whatever was drawn, as one grey channel.
  cv::Mat ink() {
    // Cairo may still hold drawing back; the pixels must be flushed before they are read through
    // the raw data pointer.
    cairo_surface_flush(surface_.get());
    const cv::Mat bgrx(cairo_image_surface_get_height(surface_.get()),
                       cairo_image_surface_get_width(surface_.get()), CV_8UC4,
                       cairo_image_surface_get_data(surface_.get()),
                       static_cast<std::size_t>(cairo_image_surface_get_stride(surface_.get())));
    cv::Mat channel;
    cv::extractChannel(bgrx, channel, 1);
    return channel.clone();
  }

  // The inked columns, in millimetres.
  std::pair<double, double> inkedSpan() {
    std::vector<cv::Point> points;
    cv::findNonZero(ink(), points);
    const cv::Rect bounds = cv::boundingRect(points);
    // The right edge is one past the last inked column: columns 50 to 349 at 10 pixels per
    // millimetre give 5.0 and 35.0.
    return {bounds.x / pixelsPerMm_, (bounds.x + bounds.width) / pixelsPerMm_};
  }

 private:
  double pixelsPerMm_;
  // Declared before the context, because members are built in this order and the context is
  // created from this surface.
  CairoSurface surface_;
  CairoContext cr_;
};

TEST(Lettering, ShrinksALineTooWideForItsRoom) {
  LetteringSurface surface(80, 20, 10);
  drawLine(surface.cr(), "Control sum, previous page", 5, 12, 6, 30, Weight::Regular, Align::Left);
  const auto [left, right] = surface.inkedSpan();
  // The room runs from 5 mm to 5 + 30 = 35 mm; the 0.1 mm of slack is one pixel at this scale.
  EXPECT_GE(left, 4.9);
  EXPECT_LE(right, 35.1);
  EXPECT_GT(right, 30) << "shrunk to its room, not below it";
}

TEST(Lettering, KeepsACentredLineAndItsBackingInsideItsBox) {
  LetteringSurface surface(40, 30, 10);
  cairo_set_source_rgb(surface.cr(), 0.5, 0.5, 0.5);
  drawCentredLine(surface.cr(), "T-03", {10, 10, 13, 9}, 20, Weight::Bold, {1.0});
  cv::Mat ink = surface.ink();
  // Without this check a call that drew nothing would pass the one below.
  EXPECT_GT(cv::countNonZero(ink), 0);
  // The box of 13 x 9 mm at (10, 10) becomes 130 x 90 pixels at (100, 100). The sub-matrix shares
  // its pixels with the whole, so blanking it leaves just the ink outside.
  ink(cv::Rect(100, 100, 130, 90)).setTo(0);
  EXPECT_EQ(cv::countNonZero(ink), 0) << "ink outside the box";
}

// A face is one drawing at every resolution: a line takes the same share of its room.
TEST(Lettering, SpansTheSameMillimetresAtEveryResolution) {
  LetteringSurface coarse(60, 10, 4);
  LetteringSurface fine(60, 10, 12);
  for (LetteringSurface* surface : {&coarse, &fine}) {
    drawLine(surface->cr(), "New coins created by", 2, 7, 3.5, 100, Weight::Regular, Align::Left);
  }
  const auto [coarseLeft, coarseRight] = coarse.inkedSpan();
  const auto [fineLeft, fineRight] = fine.inkedSpan();
  // Edges fall on whole pixels, and a coarse pixel is 0.25 mm wide, so the two spans can differ by
  // a few tenths.
  EXPECT_NEAR(coarseRight - coarseLeft, fineRight - fineLeft, 0.6);
}

}  // namespace
}  // namespace ll::camera
