/*
 * Rasterises an item's vector face: the layout's millimetres times the resolution give the pixel
 * size, cairo paints white and drawItemFace draws over it in millimetres, and the finished pixels
 * become an OpenCV image. A bad resolution or a cairo error ends in an exception, so no partly
 * drawn face is returned.
 */
#include "camera/faces/item_face.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>

#include "camera/faces/cairo_handles.h"
#include "camera/faces/face_drawing.h"
#include "content/card_layout.h"

namespace ll::camera {

cv::Mat renderItemFace(const content::KitItem& item, const content::ContentFiles& files, double pixelsPerMm) {
  const content::ItemLayout& layout = content::layoutFor(item);
  // The negated comparison refuses NaN too; the cap is tested on each side before it is rounded to
  // an int.
  if (!(pixelsPerMm > 0) || !std::isfinite(pixelsPerMm) || layout.width * pixelsPerMm > 20000 ||
      layout.height * pixelsPerMm > 20000) {
    throw std::invalid_argument("cannot draw the face of " + item.name + " at " +
                                std::to_string(pixelsPerMm) + " pixels a millimetre");
  }
  // A 60 mm side at 11.811 pixels a millimetre comes to 708.66, so 709 pixels; a tiny side still
  // gets 1.
  const int width = std::max(1, static_cast<int>(std::lround(layout.width * pixelsPerMm)));
  const int height = std::max(1, static_cast<int>(std::lround(layout.height * pixelsPerMm)));

  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot draw the face of " + item.name + ": " +
                             cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  {
    CairoContext cr(cairo_create(surface.get()));
    // Stretched to the whole image: the layout's edges are the image's edges exactly.
    cairo_scale(cr.get(), width / static_cast<double>(layout.width),
                height / static_cast<double>(layout.height));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    drawItemFace(cr.get(), item, files);
    // A cairo context keeps its first error, so one check after the drawing is enough.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot draw the face of " + item.name + ": " +
                               cairo_status_to_string(cairo_status(cr.get())));
    }
  }
  cairo_surface_flush(surface.get());

  // Every pixel is opaque (the face is painted white first), so the premultiplied ARGB words are
  // plain BGRA bytes in memory order on a little-endian machine.
  static_assert(std::endian::native == std::endian::little, "the face conversion reads ARGB32 as BGRA bytes");
  // Borrows the surface's memory, with the stride allowing for row padding; the conversion below
  // copies the pixels, so the result outlives the surface.
  const cv::Mat bgra(height, width, CV_8UC4, cairo_image_surface_get_data(surface.get()),
                     static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())));
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

}  // namespace ll::camera
