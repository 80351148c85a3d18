#include "sim/camera/camera_trace.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "sim/view/json_text.h"

namespace ll::sim {

namespace {

// Corners to a hundredth of a pixel: finer than any tracker places them.
constexpr int kCornerDecimals = 2;

std::string partNameFor(const std::string& path) {
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.filename().string() + ".part")).string();
}

}  // namespace

CameraTrace::CameraTrace(std::string path) : path_(std::move(path)), partPath_(partNameFor(path_)) {
  if (path_.empty()) throw std::runtime_error("--trace needs a file name");
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) throw std::runtime_error(path_ + ": is a folder; give a file name");
  out_.open(partPath_, std::ios::binary | std::ios::trunc);
  if (!out_) throw std::runtime_error(path_ + ": cannot be written (" + partPath_ + " could not be created)");
}

CameraTrace::~CameraTrace() {
  if (finished_) return;
  out_.close();
  std::error_code ec;
  std::filesystem::remove(partPath_, ec);
}

void CameraTrace::check(const char* what) {
  if (out_) return;
  throw std::runtime_error(path_ + ": " + what + " failed; the trace was not written");
}

void CameraTrace::frame(std::uint64_t frame, const std::vector<camera::SeenItem>& items) {
  if (finished_) return;
  std::string line = "{\"frame\":" + std::to_string(frame) + ",\"items\":[";
  bool first = true;
  for (const camera::SeenItem& item : items) {
    if (!item.tracked) continue;
    line += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    appendJsonString(line, item.name);
    line += ",\"corners\":[";
    for (std::size_t k = 0; k < item.corners.size(); ++k) {
      line += k == 0 ? "[" : ",[";
      appendJsonNumber(line, item.corners[k].x, kCornerDecimals);
      line += ",";
      appendJsonNumber(line, item.corners[k].y, kCornerDecimals);
      line += "]";
    }
    line += "],\"measured\":";
    line += item.measured ? "true}" : "false}";
  }
  line += "]}\n";
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  check("writing");
}

void CameraTrace::finish() {
  if (finished_) return;
  out_.flush();
  check("writing");
  out_.close();
  check("closing");
  std::error_code ec;
  std::filesystem::rename(partPath_, path_, ec);
  if (ec) throw std::runtime_error(path_ + ": cannot be put in place (" + ec.message() + ")");
  finished_ = true;
}

}  // namespace ll::sim
