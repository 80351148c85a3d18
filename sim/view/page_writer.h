#pragma once
// Writes the session page: one HTML file holding the player, its styles and the recording, which
// opens from disk in a browser with nothing else to fetch.

#include <cstddef>
#include <string>

namespace ll::sim::view {

class FrameRecorder;

// The page's HTML for this recording.
std::string pageHtml(const FrameRecorder& recording);
// Writes it to `path` through a temporary file beside it, renamed over `path` when complete;
// returns its size in bytes. Throws std::runtime_error naming the file and the system's reason
// when it cannot be written, leaving `path` as it was.
std::size_t writePage(const std::string& path, const FrameRecorder& recording);

}  // namespace ll::sim::view
