/*
 * Turns a path into frames, has checkFrames measure them against the kit, and prints a line for
 * each item found, then the names of those not found. The path is tested first, then decoded, then
 * tracked, and a failure at one step returns 2 before the next begins.
 */
#include "camera/check/check_kit.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <ostream>
#include <vector>

#include "camera/check/kit_check.h"
#include "content/kit_items.h"

namespace ll::camera {

namespace {

// The file's frames: itself when it is a picture, else its first frames as a video; none when it is
// neither.
std::vector<cv::Mat> readFrames(const std::string& path) {
  // A file recognised as a picture whose data will not decode falls through to the video reader.
  if (cv::haveImageReader(path)) {
    cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (!picture.empty()) return {picture};
  }
  std::vector<cv::Mat> frames;
  cv::VideoCapture video(path, cv::CAP_ANY);
  if (!video.isOpened()) return frames;
  cv::Mat frame;
  while (static_cast<int>(frames.size()) < kMostCheckedFrames && video.read(frame) && !frame.empty()) {
    // checkFrames needs frames of one size, so a change of size ends the list and keeps the frames
    // before it.
    if (!frames.empty() && frame.size() != frames.front().size()) break;
    // Copying a cv::Mat shares its pixels, and the next read may reuse them; clone gives each
    // stored frame its own.
    frames.push_back(frame.clone());
  }
  return frames;
}

void report(const ItemCheck& item, std::ostream& out) {
  out << std::left << std::setw(12) << item.name << std::right << std::fixed << std::setprecision(0)
      << item.size.width << " x " << item.size.height << " px, tilt " << item.tiltDegrees << " deg, ";
  if (item.printsCode) {
    out << std::setprecision(1) << item.pixelsPerModule << " px a QR module, code "
        << (item.codeRead ? "read" : "not read") << ", ";
  } else {
    out << "no QR code, ";
  }
  // Glare is a share of 1: 0.034 prints as 3%.
  out << "contrast " << std::setprecision(2) << item.contrast << ", glare " << std::setprecision(0)
      << item.glare * 100 << "%: " << item.verdict << "\n"
      << std::defaultfloat;
}

}  // namespace

int checkKit(const std::string& path, const content::ContentFiles& files, std::ostream& out) {
  std::error_code error;
  // With an error_code, a failed lookup gives false instead of throwing, so it is reported below.
  if (!std::filesystem::is_regular_file(path, error)) {
    out << "ledgerlens: " << path << ": " << (std::filesystem::exists(path, error) ? "not a file" : "no such file")
        << "\n";
    return 2;
  }
  const std::vector<cv::Mat> frames = readFrames(path);
  if (frames.empty()) {
    out << "ledgerlens: " << path << ": cannot be read as a picture or a video\n";
    return 2;
  }
  const KitCheck check = checkFrames(frames, files);
  // A video that yielded a single frame is also called a picture here.
  out << path << ": " << check.frameSize.width << "x" << check.frameSize.height << ", "
      << (check.frames == 1 ? std::string("a picture") : std::to_string(check.frames) + " frames") << "\n";
  if (check.found.empty()) {
    out << "ledgerlens: " << path
        << ": no kit item found: print the kit (ledgerlens print-kit), hold the camera over an item "
           "and try again\n";
    return 2;
  }
  std::string missing;
  for (const ItemCheck& item : check.found) report(item, out);
  for (const content::KitItem& item : content::kitItems()) {
    // Missing items are listed in the kit's order and leave the status at 0.
    bool found = false;
    for (const ItemCheck& seen : check.found) found = found || seen.name == item.name;
    if (!found) missing += (missing.empty() ? "" : ", ") + item.name;
  }
  if (!missing.empty()) out << "not found: " << missing << "\n";
  return 0;
}

}  // namespace ll::camera
