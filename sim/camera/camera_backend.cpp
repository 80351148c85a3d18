/*
 * Sends a parsed command line to the code that carries it out. `camera` goes straight on with its
 * own arguments, while the two kit commands first have the content files loaded here. Content that
 * cannot be loaded, and a command that is none of the three, end in status 2 with a message on
 * `err`.
 */
#include "sim/camera/camera_backend.h"

#include <ostream>
#include <stdexcept>

#include "camera/check/check_kit.h"
#include "camera/faces/print_kit.h"
#include "content/default_content.h"
#include "sim/camera/camera_command.h"
#include "sim/cli/command_line.h"

namespace ll::sim {

int runInCameraBackend(const Arguments& parsed, const std::vector<std::string>& /*args*/,
                       const std::string& executablePath, std::ostream& out, std::ostream& err) {
  if (parsed.command == "camera") return runCameraCommand(parsed.camera, executablePath, out, err);
  if (parsed.command == "print-kit" || parsed.command == "check-kit") {
    content::ContentFiles files;
    try {
      files = content::loadContentFiles(parsed.contentDir.empty() ? findDefaultContent(executablePath)
                                                                  : parsed.contentDir);
    } catch (const std::runtime_error& e) {
      err << e.what() << "\n";
      return 2;
    }
    // Both kit commands work on the first file argument, so `files` must hold at least one.
    if (parsed.command == "check-kit") return camera::checkKit(parsed.files.front(), files, out);
    return camera::printKit(parsed.files.front(), files, out);
  }
  err << "ledgerlens: '" << parsed.command << "' is not a command of the camera backend\n";
  return 2;
}

}  // namespace ll::sim
