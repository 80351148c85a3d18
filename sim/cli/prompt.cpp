#include "sim/cli/prompt.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "sim/view/frame_recorder.h"

namespace ll::sim {

int playAtPrompt(const content::ContentFiles& files, const RunOptions& options, std::istream& in, std::ostream& out) {
  SessionRunner runner(files, options, out);
  runner.startUp();
  if (options.recorder) options.recorder->nameSession("stdin");
  out << "ledgerlens play: type session commands, one a line (end with Ctrl-D)\n";
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    try {
      std::optional<SessionLine> line = parseSessionLine("stdin", number, text);
      if (!line) continue;
      if (!runner.runLine(*line, "stdin")) {
        if (runner.result().quit) break;
        // A line that could not be run stops a file, but at the keyboard the user simply retries.
        out << "(line not run)\n";
        runner.clearStop();
      }
    } catch (const SessionError& e) {
      out << e.what() << "\n";
    }
  }
  runner.finish();
  const SessionResult& result = runner.result();
  if (options.recorder) options.recorder->endSession(result.checks - result.failures, result.failures, false);
  return result.failures > 0 ? 1 : 0;
}

}  // namespace ll::sim
