// Any session file, played on the default content: it runs, or it stops at a line with FILE:LINE
// and the reason; nothing fails inside the application, and every line the runner prints (its
// transcript, the log) is one line. Sessions that would run long are skipped, so that each input
// takes a moment.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "content/default_content.h"
#include "runner/session_runner.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;
using namespace ll::sim;

namespace {

const content::ContentFiles& defaultContent() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

constexpr double kMaxSeconds = 20;  // of application time per input

bool hasControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SessionScript script;
  try {
    script = parseSession("fuzz.session", text);
  } catch (const SessionError&) {
    return 0;  // the parser's own target covers refusals
  }
  double seconds = 0;
  for (const SessionLine& line : script.lines) {
    if (const auto* wait = std::get_if<WaitCmd>(&line.command)) seconds += wait->seconds;
    if (const auto* frames = std::get_if<FramesCmd>(&line.command)) seconds += frames->count / 30.0;
  }
  if (seconds > kMaxSeconds) return 0;

  std::ostringstream out;
  RunOptions options;
  SessionRunner runner(defaultContent(), options, out);
  runner.startUp();
  const SessionResult result = runner.run(script);
  const std::string transcript = out.str();
  if (result.stopped) LL_FUZZ_CHECK(transcript.find("fuzz.session:") != std::string::npos, transcript);
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) LL_FUZZ_CHECK(!hasControlCharacter(line), escapeControl(line));
  for (const LogLine& line : runner.host().app().log().lines()) {
    LL_FUZZ_CHECK(line.level != LogLevel::Error, line.text);
  }
  return 0;
}
