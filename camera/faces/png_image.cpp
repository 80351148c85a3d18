#include "camera/faces/png_image.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace ll::camera {

namespace {

constexpr double kMetresPerInch = 0.0254;

// libpng reports an error by a long jump back to the setjmp of the call that made it. The
// functions that set it hold no object with a destructor, so the jump skips no clean-up; the
// message is kept for the exception thrown once back in ordinary code.
struct PngFailure {
  char message[200] = "";
};

void keepPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}
void ignorePngWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  // No exception may cross libpng's frames: a failure is reported its own way, once out of the
  // handler.
  bool full = false;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}
void flushNothing(png_structp) {}

bool writeImage(png_structp png, png_infop info, const cv::Mat& bgr, png_uint_32 perMetre) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(bgr.cols), static_cast<png_uint_32>(bgr.rows), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_bgr(png);  // the rows are in OpenCV's blue-green-red order
  for (int row = 0; row < bgr.rows; ++row) png_write_row(png, bgr.ptr<png_byte>(row));
  png_write_end(png, nullptr);
  return true;
}

struct ByteReader {
  const std::vector<unsigned char>* bytes;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
  if (reader->bytes->size() - reader->at < length) png_error(png, "the file ends early");
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

// The pHYs chunk's dots a metre along x, 0 when there is none; false when the header is broken.
bool readResolution(png_structp png, png_infop info, png_uint_32& perMetre) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  perMetre = png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER ? x : 0;
  return true;
}

}  // namespace

std::vector<unsigned char> encodePng(const cv::Mat& bgr, double dotsPerInch) {
  if (bgr.empty() || bgr.type() != CV_8UC3) {
    throw std::invalid_argument("a PNG face is an 8-bit, three-channel image");
  }
  if (!(dotsPerInch > 0) || !std::isfinite(dotsPerInch) || dotsPerInch > 1e6) {
    throw std::invalid_argument("a PNG face needs a positive resolution, not " + std::to_string(dotsPerInch));
  }
  std::vector<unsigned char> out;
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, keepPngError, ignorePngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    written = writeImage(png, info, bgr, static_cast<png_uint_32>(std::lround(dotsPerInch / kMetresPerInch)));
  }
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error(std::string("cannot encode the PNG: ") + failure.message);
  return out;
}

double pngDotsPerInch(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw std::runtime_error("not a PNG file");
  PngFailure failure;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, keepPngError, ignorePngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  ByteReader source{&bytes};
  png_uint_32 perMetre = 0;
  bool read = false;
  if (info != nullptr) {
    png_set_read_fn(png, &source, readBytes);
    read = readResolution(png, info, perMetre);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) throw std::runtime_error(std::string("cannot read the PNG: ") + failure.message);
  return perMetre * kMetresPerInch;
}

}  // namespace ll::camera
