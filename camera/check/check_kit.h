#pragma once
// `ledgerlens check-kit FILE`: reads a photo or a short video of printed kit items and reports, item
// by item, whether the tracker will hold it and, if not, what to change.

#include <iosfwd>
#include <string>

#include "content/default_content.h"

namespace ll::camera {

// Longer videos are checked on their first this many frames.
constexpr int kMostCheckedFrames = 150;

// Returns the exit status: 0 a report of the items found, 2 a file that cannot be read as a
// picture or a video, or a picture with no kit item in it (the reason, naming the file, goes to
// `out`).
int checkKit(const std::string& path, const content::ContentFiles& files, std::ostream& out);

}  // namespace ll::camera
