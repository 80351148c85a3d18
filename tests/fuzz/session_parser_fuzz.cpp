// Session files come from users: any text is either a script or one SessionError naming a line of
// it, and every line that parses reads back the same from its own source.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "session/session_script.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;
using namespace ll::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = "fuzz.session";
  const int lines = fuzz::countLfLines(text);
  SessionScript script;
  try {
    script = parseSession(file, text);
  } catch (const SessionError& e) {
    fuzz::checkRefusal(e, text, file, 1, lines);
    return 0;
  }
  LL_FUZZ_CHECK(script.file == file, script.file);
  int previous = 0;
  for (const SessionLine& line : script.lines) {
    LL_FUZZ_CHECK(line.line > previous && line.line <= lines, "line " + std::to_string(line.line));
    previous = line.line;
    // The source is the line as written without its comment: it must parse to the same command.
    std::optional<SessionLine> again;
    try {
      again = parseSessionLine(file, line.line, line.source);
    } catch (const SessionError& e) {
      LL_FUZZ_CHECK(false, "its own source is refused: " + std::string(e.what()));
    }
    LL_FUZZ_CHECK(again.has_value(), "its own source reads as blank: " + line.source);
    LL_FUZZ_CHECK(again->source == line.source, again->source + " / " + line.source);
    LL_FUZZ_CHECK(again->command.index() == line.command.index(), line.source);
    if (const auto* qr = std::get_if<QrCmd>(&line.command)) {
      LL_FUZZ_CHECK(std::get<QrCmd>(again->command).text == qr->text, line.source);
    }
  }
  return 0;
}
