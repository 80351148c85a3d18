#include "camera/source/intrinsics.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <opencv2/core/persistence.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/data/file_error.h"
#include "engine/data/input_file.h"

namespace ll::camera {

namespace {

constexpr int kMaxImageSide = 1 << 15;  // pixels: beyond any camera's sensor
// Each axis' field of view must lie within these (degrees): outside, the numbers are no pinhole.
constexpr double kMinFieldOfView = 0.5;
constexpr double kMaxFieldOfView = 175;
// Frames may be the declared image scaled (a video scaled on reading), alike in both directions.
constexpr double kMaxShapeDifference = 0.02;
constexpr double kMaxScale = 16;

FileError failure(const std::string& path, const std::string& why) {
  return FileError(path, why);
}

std::string number(double value) {
  if (std::isnan(value)) return "nan";  // whatever its sign bit
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string sizeText(cv::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The first line (from 1) that starts with YAML's document marker and goes on with more than
// blanks, if any.
std::optional<int> markerWithTextAfter(std::string_view text) {
  int line = 1;
  for (std::size_t start = 0; start < text.size(); ++line) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = text.substr(start, end - start);
    if (content.starts_with("---") && content.find_first_not_of(" \t", 3) != std::string_view::npos) return line;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return std::nullopt;
}

// The first line (from 1) where an XML attribute's = is not followed by a quoted value, if any:
// OpenCV's XML parser reads past the text's end after a bare = (found by fuzzing).
std::optional<int> unquotedAttribute(std::string_view text) {
  int line = 1;
  bool inTag = false;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (inTag && (c == '"' || c == '\'')) {
      quote = c;
    } else if (inTag && c == '=') {
      const std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
      if (next == std::string_view::npos || (text[next] != '"' && text[next] != '\'')) return line;
    }
  }
  return std::nullopt;
}

// How deep the text's brackets (YAML and JSON flow collections) or elements (XML) nest: what
// OpenCV's parsers recurse on. Quoted strings and YAML comments are skipped; the count is rough
// elsewhere, and only ever errs high.
int nestingDepth(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  const bool xml = start != std::string_view::npos && text[start] == '<';
  int depth = 0, deepest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (xml) {
      if (c != '<' || i + 1 >= text.size()) continue;
      const char next = text[i + 1];
      if (next == '/') {
        depth = std::max(0, depth - 1);
      } else if (next != '?' && next != '!') {
        const std::size_t end = text.find('>', i);
        if (end == std::string_view::npos || text[end - 1] != '/') deepest = std::max(deepest, ++depth);
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      // A string runs to its closing quote (a backslash escapes one in double quotes).
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (c == '"' && text[i] == '\\') ++i;
      }
    } else if (c == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == '\n')) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      depth = std::max(0, depth - 1);
    }
  }
  return deepest;
}

// The text with every line ending (CRLF, or a lone CR) as LF: OpenCV's XML parser crashes on a CR
// between an attribute's `=` and its value.
std::string withLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// A matrix node's declared rows and columns are checked before OpenCV allocates them.
void checkMatrixShape(const cv::FileNode& node, const std::string& path, const char* name, int maxElements) {
  if (!node.isMap()) return;
  const cv::FileNode rows = node["rows"], cols = node["cols"];
  if (!rows.isInt() || !cols.isInt()) throw failure(path, std::string(name) + " needs whole rows and cols");
  const long long elements = static_cast<long long>(static_cast<int>(rows)) * static_cast<int>(cols);
  if (static_cast<int>(rows) < 1 || static_cast<int>(cols) < 1 || elements > maxElements) {
    throw failure(path, std::string(name) + " has " + std::to_string(static_cast<int>(rows)) + "x" +
                            std::to_string(static_cast<int>(cols)) + " values");
  }
}

// image_width or image_height: a whole number of pixels from 1 to kMaxImageSide.
int imageSide(const cv::FileNode& node, const std::string& path, const char* name) {
  if (node.empty() || node.isNone()) throw failure(path, std::string("needs ") + name);
  if (!node.isInt() && !node.isReal()) throw failure(path, std::string(name) + " must be a number of pixels");
  const double value = node.isInt() ? static_cast<double>(static_cast<int>(node)) : static_cast<double>(node);
  if (!(value >= 1 && value <= kMaxImageSide) || value != std::floor(value)) {
    throw failure(path, std::string(name) + " must be a whole number of pixels from 1 to " +
                            std::to_string(kMaxImageSide) + ", is " + number(value));
  }
  return static_cast<int>(value);
}

double fieldOfView(double side, double focal) { return 2 * std::atan(side / (2 * focal)) * 180 / std::numbers::pi; }

// What makes the numbers a camera: finite, positive focal lengths in proportion to the image, a
// principal point on or near it, a plain bottom row.
void checkCamera(const Intrinsics& camera, const std::string& path) {
  const cv::Matx33d& m = camera.matrix;
  for (int i = 0; i < 9; ++i) {
    if (!std::isfinite(m.val[i])) {
      throw failure(path, "camera_matrix holds " + number(m.val[i]) + " (row " + std::to_string(i / 3 + 1) +
                              ", column " + std::to_string(i % 3 + 1) + ")");
    }
  }
  if (m(2, 0) != 0 || m(2, 1) != 0 || m(2, 2) != 1) throw failure(path, "camera_matrix's last row must be 0 0 1");
  const double fx = m(0, 0), fy = m(1, 1), cx = m(0, 2), cy = m(1, 2);
  if (!(fx > 0 && fy > 0)) {
    throw failure(path, "camera_matrix needs positive focal lengths, has fx " + number(fx) + " and fy " + number(fy));
  }
  const double w = camera.imageSize.width, h = camera.imageSize.height;
  const struct {
    const char* name;
    double focal;
    double degrees;
  } views[] = {{"fx", fx, fieldOfView(w, fx)}, {"fy", fy, fieldOfView(h, fy)}};
  for (const auto& view : views) {
    if (!(view.degrees >= kMinFieldOfView && view.degrees <= kMaxFieldOfView)) {
      throw failure(path, std::string(view.name) + " " + number(view.focal) +
                              " gives a field of view of " + number(view.degrees) + " degrees across " +
                              sizeText(camera.imageSize) + " (a camera's is from " + number(kMinFieldOfView) +
                              " to " + number(kMaxFieldOfView) + ")");
    }
  }
  if (!(cx >= -w / 2 && cx <= 1.5 * w && cy >= -h / 2 && cy <= 1.5 * h)) {
    throw failure(path, "principal point (" + number(cx) + ", " + number(cy) + ") is far outside the " +
                            sizeText(camera.imageSize) + " image");
  }
  for (int i = 0; i < static_cast<int>(camera.distortion.total()); ++i) {
    const double k = camera.distortion.at<double>(i);
    if (!std::isfinite(k)) {
      throw failure(path, "distortion_coefficients holds " + number(k) + " (value " + std::to_string(i + 1) + ")");
    }
  }
}

}  // namespace

double Intrinsics::verticalFieldOfView() const {
  const double fy = matrix(1, 1);
  if (fy <= 0 || imageSize.height <= 0) return 60;
  return 2 * std::atan(imageSize.height / (2 * fy)) * 180 / std::numbers::pi;
}

Intrinsics Intrinsics::scaledTo(cv::Size size) const {
  if (imageSize.width <= 0 || imageSize.height <= 0 || size == imageSize) {
    Intrinsics same = *this;
    same.imageSize = size;
    return same;
  }
  const double sx = static_cast<double>(size.width) / imageSize.width;
  const double sy = static_cast<double>(size.height) / imageSize.height;
  Intrinsics out = *this;
  out.matrix(0, 0) *= sx;
  out.matrix(0, 2) *= sx;
  out.matrix(1, 1) *= sy;
  out.matrix(1, 2) *= sy;
  out.imageSize = size;
  return out;
}

Intrinsics intrinsicsFromFieldOfView(cv::Size imageSize, double verticalDegrees) {
  Intrinsics out;
  const double f = imageSize.height / (2 * std::tan(verticalDegrees * std::numbers::pi / 360));
  out.matrix = cv::Matx33d(f, 0, imageSize.width / 2.0, 0, f, imageSize.height / 2.0, 0, 0, 1);
  out.imageSize = imageSize;
  return out;
}

Intrinsics loadIntrinsics(const std::string& path) {
  return parseIntrinsics(readFileText(path, kMaxIntrinsicsBytes), path);
}

Intrinsics parseIntrinsics(std::string_view text, const std::string& path) {
  if (text.size() > kMaxIntrinsicsBytes) {
    throw failure(path, "is larger than " + byteSizeText(kMaxIntrinsicsBytes) + ", the most this file may hold");
  }
  // OpenCV's parsers read to a NUL and lose their place at other control bytes (one crashes on
  // an XML file holding a NUL): a calibration is plain text, and anything else is refused here.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) {
      throw failure(path, "holds the control byte " + hexEscapeControl(std::string(1, text[i])) + " at byte " +
                              std::to_string(i + 1) + "; an intrinsics file is plain text");
    }
  }
  // OpenCV's YAML parser can loop for ever when text follows a document marker on its line
  // ("---x: 1.0" and a later flow sequence; found by fuzzing): a calibration's marker stands alone.
  if (const std::optional<int> line = markerWithTextAfter(text)) {
    throw failure(path, "has text after the document marker (---) on line " + std::to_string(*line) +
                            "; an intrinsics file has it alone on its line");
  }
  if (const std::size_t start = text.find_first_not_of(" \t\r\n"); start != std::string_view::npos && text[start] == '<') {
    if (const std::optional<int> line = unquotedAttribute(text)) {
      throw failure(path, "has an XML attribute without a quoted value on line " + std::to_string(*line));
    }
  }
  if (const int depth = nestingDepth(text); depth > kMaxIntrinsicsNesting) {
    throw failure(path, "nests " + std::to_string(depth) + " levels deep; an intrinsics file nests at most " +
                            std::to_string(kMaxIntrinsicsNesting));
  }
  // Parsed from memory: the name is never taken as a compressed file or anything but this text.
  cv::FileStorage file;
  Intrinsics out;
  try {
    if (!file.open(withLineFeeds(text), cv::FileStorage::READ | cv::FileStorage::MEMORY)) {
      throw failure(path, "cannot be read as YAML, XML or JSON");
    }
    const cv::FileNode matrixNode = file["camera_matrix"];
    if (matrixNode.empty() || matrixNode.isNone()) throw failure(path, "has no camera_matrix");
    checkMatrixShape(matrixNode, path, "camera_matrix", 9);
    cv::Mat matrix;
    matrixNode >> matrix;
    if (matrix.empty()) throw failure(path, "has no camera_matrix");
    if (matrix.rows != 3 || matrix.cols != 3 || matrix.channels() != 1) throw failure(path, "camera_matrix must be 3x3");
    matrix.convertTo(matrix, CV_64F);
    out.matrix = cv::Matx33d(matrix);
    const cv::FileNode distortionNode = file["distortion_coefficients"];
    checkMatrixShape(distortionNode, path, "distortion_coefficients", 14);
    cv::Mat distortion;
    distortionNode >> distortion;
    if (!distortion.empty()) {
      const int n = static_cast<int>(distortion.total()) * distortion.channels();
      if (n != 4 && n != 5 && n != 8 && n != 12 && n != 14) {
        throw failure(path, "distortion_coefficients must have 4, 5, 8, 12 or 14 values, has " + std::to_string(n));
      }
      distortion.reshape(1, 1).convertTo(out.distortion, CV_64F);
    }
    out.imageSize = {imageSide(file["image_width"], path, "image_width"),
                     imageSide(file["image_height"], path, "image_height")};
  } catch (const FileError&) {
    throw;
  } catch (const cv::Exception& e) {
    // OpenCV's parser throws on malformed text; its message names its own source line, not the file's.
    throw failure(path, "malformed (" + e.err + ")");
  } catch (const std::exception&) {
    // Its parser lets some faults out as the standard library's errors (a string's length_error).
    throw failure(path, "malformed");
  }
  checkCamera(out, path);
  return out;
}

Intrinsics fitIntrinsicsToFrames(const Intrinsics& intrinsics, cv::Size frameSize, const std::string& path) {
  if (frameSize.width <= 0 || frameSize.height <= 0 || frameSize == intrinsics.imageSize) return intrinsics;
  const double sx = static_cast<double>(frameSize.width) / intrinsics.imageSize.width;
  const double sy = static_cast<double>(frameSize.height) / intrinsics.imageSize.height;
  if (std::abs(sx / sy - 1) > kMaxShapeDifference || std::max(sx, 1 / sx) > kMaxScale) {
    throw failure(path, "declares images of " + sizeText(intrinsics.imageSize) + " but the frames are " +
                            sizeText(frameSize) + "; calibrate at the frames' size or their shape");
  }
  return intrinsics.scaledTo(frameSize);
}

}  // namespace ll::camera
