#pragma once
// Frames from a camera device or a video file, through OpenCV's video input (FFmpeg, V4L2).

#include <memory>
#include <string>

#include "camera/source/frame_source.h"

namespace ll::camera {

// Both throw std::runtime_error naming the device or file when it cannot be opened, gives no
// frame, or gives frames too small to track (under kMinFrameSide pixels a side). Every frame read
// has the first frame's size; a frame of another size ends the source with a stopReason().
std::unique_ptr<FrameSource> openCameraDevice(int index);
std::unique_ptr<FrameSource> openVideoFile(const std::string& path);

// Turns off the video libraries' own messages on the terminal (OpenCV's log, FFmpeg's through
// OpenCV): the command says in its own words what went wrong. Called by the openers above and by
// any writer of video; later calls are no-ops. A user's OPENCV_FFMPEG_LOGLEVEL is kept.
void silenceVideoLibraryLogs();

}  // namespace ll::camera
