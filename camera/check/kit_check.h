#pragma once
// A check of a printed kit before class: in a photo or a short video of printed items, which items
// the tracker finds, how large and how slanted each appears, whether its QR code reads and how
// many pixels its modules take, how much contrast and glare it shows, and a plain verdict.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "content/default_content.h"

namespace ll::camera {

struct ItemCheck {
  std::string name;
  cv::Size2d size;             // pixels: the item's mean width and height in the frame
  double tiltDegrees = 0;      // between the item's face and the image plane
  double distanceMetres = 0;   // from the camera, for the assumed field of view
  bool printsCode = false;
  double pixelsPerModule = 0;  // of its QR code in the frame (0: it prints none)
  bool codeRead = false;
  double contrast = 0;         // paper's grey less ink's, as a share of full scale
  double glare = 0;            // the share of its printed ink washed out to white
  std::string verdict;         // "will track", or what to change
};

struct KitCheck {
  cv::Size frameSize;
  int frames = 0;
  std::vector<ItemCheck> found;  // in the kit's order
};

// What the camera needs for the tracker to hold an item: its long side this many pixels (a card is
// found from about there), a code that did not read modules of this many pixels each (the QR
// figure reads every code at four; the rectified crop often reads below three), and no steeper
// slant (the tracker's figures hold to 45 degrees).
constexpr double kTrackableLongSide = 200;
constexpr double kReadableModulePixels = 3;
constexpr double kSteepestTilt = 50;
constexpr double kMostGlare = 0.05;
constexpr double kLeastContrast = 0.3;

// Checks `frames` (8-bit BGR or grey, one size; a photo is given as one frame) against the kit,
// through a camera of `verticalFieldOfView` degrees.
KitCheck checkFrames(const std::vector<cv::Mat>& frames, const content::ContentFiles& files,
                     double verticalFieldOfView = 60);

// The verdict for what was measured.
std::string verdictFor(const ItemCheck& item);

}  // namespace ll::camera
