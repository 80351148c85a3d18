#include "sim/session/session_script.h"

#include "engine/data/input_file.h"

namespace ll::sim {

namespace {

// Far more than any written or recorded session (a soak of 200,000 frames records about 1 MiB).
constexpr std::size_t kMaxSessionBytes = 64 * 1024 * 1024;

}  // namespace

SessionScript readSessionFile(const std::string& path) {
  std::string text;
  try {
    text = readFileText(path, kMaxSessionBytes);
  } catch (const FileError& e) {
    throw SessionError(path, 0, e.reason());
  }
  return parseSession(path, text);
}

}  // namespace ll::sim
