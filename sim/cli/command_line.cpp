#include "sim/cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>

#include "content/default_content.h"
#include "engine/data/output_file.h"
#include "engine/data/same_file.h"
#include "runner/session_runner.h"
#include "sim/cli/prompt.h"
#include "sim/view/frame_recorder.h"
#include "sim/view/page_writer.h"
#include "sim/view/painter_kit.h"

#ifndef LL_SOURCE_CONTENT_DIR
// A relative path: without a definition from the build, the folder is looked up from the working
// directory.
#define LL_SOURCE_CONTENT_DIR "content"
#endif

namespace ll::sim {

namespace {

constexpr const char* kCameraBackendProgram = "ledgerlens-camera";

}  // namespace

std::string findDefaultContent(const std::string& executablePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolving symbolic links first means a link to the program still leads to the real
  // installation. With the error code, a failure falls through to the source folder instead of
  // throwing.
  fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
  if (!ec) {
    // Two levels up from the program: /usr/bin/ledgerlens gives /usr/share/ledgerlens/content. The
    // folder counts as installed if deck.csv is in it.
    fs::path installed = exe.parent_path().parent_path() / "share" / "ledgerlens" / "content";
    if (fs::exists(installed / "deck.csv", ec)) return installed.string();
  }
  return LL_SOURCE_CONTENT_DIR;
}

int execCameraBackend(const Arguments& parsed, const std::vector<std::string>& args,
                      const std::string& executablePath, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::weakly_canonical(fs::path(executablePath), ec);
  const std::string backend = (self.parent_path() / kCameraBackendProgram).string();
  // Checked ahead of execv so that a program that is missing and one that may not be run get
  // different advice.
  if (::access(backend.c_str(), X_OK) != 0) {
    err << "ledgerlens: " << parsed.command << " runs in " << backend << ", which "
        << (errno == ENOENT ? std::string("is missing: build it (cmake --build --preset default) or install it "
                                          "beside ledgerlens")
                            : std::string("cannot be run: ") + std::strerror(errno))
        << "\n";
    return 2;
  }
  // execv wants a null-terminated array of char pointers. They point into backend and args, which
  // must stay unchanged until the call.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(backend.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // A successful execv discards this process's memory, and any text still buffered in the streams
  // with it.
  out.flush();
  err.flush();
  ::execv(backend.c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return.
  err << "ledgerlens: cannot start " << backend << ": " << std::strerror(errno) << "\n";
  return 2;
}

int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath, std::istream& in,
                   std::ostream& out, std::ostream& err, const CameraBackend& cameraBackend) {
  Arguments a;
  try {
    a = parseArguments(args);
  } catch (const ArgumentError& e) {
    err << "ledgerlens: " << e.what() << "\n";
    return 2;
  }
  if (a.answer) {
    out << *a.answer;
    return 0;
  }
  if (runsInCameraBackend(a.command)) return cameraBackend(a, args, executablePath, out, err);
  const std::string contentDir = a.contentDir.empty() ? findDefaultContent(executablePath) : a.contentDir;
  content::ContentFiles files;
  try {
    files = content::loadContentFiles(contentDir);
  } catch (const std::runtime_error& e) {
    // Content errors (CsvError, AnimatorFileError) already read "FILE:LINE: reason".
    err << e.what() << "\n";
    return 2;
  }
  try {
    if (a.command.empty()) a.files = {contentDir + "/demo.session"};
    std::vector<std::string> inputs = files.inputFiles;
    inputs.insert(inputs.end(), a.files.begin(), a.files.end());
    refuseOutputsOverInputs({a.options.tracePath, a.viewPath}, inputs);
    // The page is written after the run: a wrong name or folder is refused before it.
    if (!a.viewPath.empty()) requireWritableTarget(a.viewPath);
    std::unique_ptr<view::FrameRecorder> recorder;
    if (!a.viewPath.empty()) {
      recorder = std::make_unique<view::FrameRecorder>(view::painterKitJson(files));
      a.options.listeners.push_back(recorder.get());
    }
    a.options.errors = &err;
    int status = 0;
    if (a.command == "play") {
      // Editing only where a person types: tests and scripts pipe their lines in.
      const bool atTerminal = &in == &std::cin && ::isatty(STDIN_FILENO) == 1;
      status = playAtPrompt(files, a.options, in, out, atTerminal);
    } else {
      status = runSessionFiles(a.files, files, a.options, out);
    }
    if (recorder) {
      const std::size_t bytes = view::writePage(a.viewPath, *recorder);
      if (const std::optional<std::string> note = recorder->limitNote()) out << "ledgerlens: " << *note << "\n";
      if (!a.options.quiet) {
        out << "wrote " << a.viewPath << ": " << (bytes + 1023) / 1024 << " KiB, " << recorder->frameCount()
            << " frames of " << recorder->sessionCount() << (recorder->sessionCount() == 1 ? " session" : " sessions")
            << "\n";
      }
    }
    return status;
  } catch (const std::exception& e) {
    err << "ledgerlens: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace ll::sim
