#include "sim/cli/prompt.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "runner/member_access.h"
#include "sim/cli/line_editor.h"
#include "sim/cli/prompt_commands.h"

namespace ll::sim {

namespace {

constexpr const char* kFile = "stdin";  // what messages call the typed lines

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream split(text);
  std::vector<std::string> words;
  for (std::string w; split >> w;) words.push_back(w);
  return words;
}

}  // namespace

int playAtPrompt(const content::ContentFiles& files, const RunOptions& options, std::istream& in, std::ostream& out,
                 bool atTerminal) {
  std::ostream& err = options.errors ? *options.errors : out;
  SessionRunner runner(files, options, out);
  runner.startUp();
  runner.nameSession(kFile);
  out << "ledgerlens play: type session commands, one a line (help lists them; Ctrl-D ends)\n";
  std::unique_ptr<LineEditor> editor;
  if (atTerminal) {
    editor = std::make_unique<LineEditor>(
        [&runner](const std::string& before, const std::string& word) { return completePromptWord(before, word, runner); });
  }
  auto next = [&]() -> std::optional<std::string> {
    if (editor) {
      out.flush();
      err.flush();
      return editor->read("ledgerlens> ");
    }
    std::string text;
    if (std::getline(in, text)) return text;
    return std::nullopt;
  };

  int number = 0;
  while (std::optional<std::string> text = next()) {
    ++number;
    try {
      if (answerPromptCommand(wordsOf(*text), runner, out)) continue;
    } catch (const ResolveError& e) {
      err << kFile << ":" << number << ": " << hexEscapeControl(e.what()) << "\n";
      continue;
    }
    try {
      std::optional<SessionLine> line = parseSessionLine(kFile, number, *text);
      if (!line) continue;
      if (runner.result().quit) {
        runner.notPlayed(kFile, number);
        continue;
      }
      const SessionResult before = runner.result();
      if (!runner.runLine(*line, kFile)) {
        if (runner.result().quit) {
          out << "the application quit: lines after this one are not played (Ctrl-D ends)\n";
          continue;
        }
        // A line that could not be run stops a file, but at the keyboard the user simply retries.
        out << "(line not run)\n";
        runner.clearStop();
      } else if (!options.quiet && runner.result().checks > before.checks &&
                 runner.result().failures == before.failures) {
        out << "ok\n";
      }
    } catch (const SessionError& e) {
      // The line as typed may hold a terminal's escape bytes (an arrow key without editing).
      err << hexEscapeControl(e.what()) << "\n";
    }
  }
  if (editor) out << "\n";
  runner.finish();
  const SessionResult& result = runner.result();
  out << summaryLine(kFile, result) << "\n";
  runner.endSession();
  return result.exitStatus();
}

}  // namespace ll::sim
