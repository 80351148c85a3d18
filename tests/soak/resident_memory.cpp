/*
 * Reads the process's resident page count from the kernel and adds up the heap buffers behind the
 * log lines and the animators' played lists, so that a caller can set known growth against
 * measured growth.
 */
#include "tests/soak/resident_memory.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/anim/state_animator.h"
#include "engine/app/application.h"

namespace ll::soak {

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0;
  std::size_t resident = 0;
  if (!(statm >> total >> resident)) return 0;
  // The second figure in statm counts pages, not bytes: 2,000 pages of 4,096 bytes give 8,192,000.
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

namespace {

// A text of capacity 15 or less is taken to lie inside the string object, which the callers count
// through sizeof. A longer one has a buffer with one more byte for the NUL: capacity 30 gives 31.
std::size_t heapBytes(const std::string& text) { return text.capacity() > 15 ? text.capacity() + 1 : 0; }

}  // namespace

std::size_t bytesHeldByDesign(Application& app) {
  const Log& log = app.log();
  std::size_t bytes = log.lines().capacity() * sizeof(LogLine);
  for (const LogLine& line : log.lines()) bytes += heapBytes(line.text);
  for (StateAnimator* animator : app.findComponents<StateAnimator>()) {
    const std::vector<std::string>& played = animator->playedStates();
    bytes += played.capacity() * sizeof(std::string);
    for (const std::string& state : played) bytes += heapBytes(state);
  }
  return bytes;
}

}  // namespace ll::soak
