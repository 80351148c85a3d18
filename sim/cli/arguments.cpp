/*
 * Turns the words of a command line into one Arguments value, or into an ArgumentError that says
 * what was wrong. parseArguments builds a Parser bound to that value, runs it, refuses what was
 * left over, checks the numbers that were read as text and then fills the camera part. A request
 * for help or the version ends early, with the text to print in the answer. The parsers keep words
 * they cannot place, so that refuseLeftOver can word the refusal and suggest a near name.
 * parseCameraArguments takes the same path with the command word put in front.
 */
#include "sim/cli/arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "session/nearest_names.h"

#ifndef LL_VERSION
// Used when the build defines no version: --version then prints "ledgerlens unknown".
#define LL_VERSION "unknown"
#endif

namespace ll::sim {

namespace {

// Both bounds are allowed values. The option's name is passed in only for the message.
int wholeNumber(const std::string& option, const std::string& text, int low, int high) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // stoi throws on text without a leading number and on one too large for an int; zero
    // characters used marks both as refused below.
    used = 0;
  }
  // The whole text must be the number: "30x" gives 30 with 2 of 3 characters used, and is refused.
  if (used == 0 || used != text.size() || value < low || value > high) {
    throw ArgumentError(option + " needs a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", got '" + text + "'");
  }
  return value;
}

double degrees(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Written as a negated range so that "nan", which stod accepts, is refused too: every comparison
  // with it is false. Fractions and exponents pass, so "1e2" is 100 degrees.
  if (used == 0 || used != text.size() || !(value >= 1 && value <= 170)) {
    throw ArgumentError("--fov needs degrees from 1 to 170, got '" + text + "'");
  }
  return value;
}

// The options a parser knows, as written on the command line, for suggestions.
std::vector<std::string> optionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    // Long names come from the library without their dashes, which are put back to match what the
    // user typed.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// Values are read as text and checked here, so that a refusal says what the option takes.
struct Given {
  // Empty text stands for an option that was not given: parseArguments then skips its check and
  // leaves the default alone.
  std::string fps, device, fov, kitFolder, kitPicture;
  bool noWindow = false;
};

// One parser for both executables, so that `ledgerlens camera --help` and the camera backend's
// own reading of the same line agree.
struct Parser {
  CLI::App app{"ledgerlens: the companion application of the coin ledger card game", "ledgerlens"};
  // The app owns the commands, so these pointers last as long as the Parser. The constructor sets
  // all five before it first calls commands().
  CLI::App* run = nullptr;
  CLI::App* play = nullptr;
  CLI::App* camera = nullptr;
  CLI::App* printKit = nullptr;
  CLI::App* checkKit = nullptr;
  Given given;

  std::vector<CLI::App*> commands() const { return {run, play, camera, printKit, checkKit}; }

  // The options are bound to fields of `a` and of `given` by reference, and parsing writes
  // straight into them. `a` must therefore outlive the parse and stay where it is.
  explicit Parser(Arguments& a) {
    app.set_version_flag("--version", std::string("ledgerlens ") + LL_VERSION);
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("REQUIRED", "");
    // Unknown words are kept instead of raising the library's own error, and refuseLeftOver
    // reports them later.
    app.allow_extras();
    // No command at all is valid, and at most one is accepted.
    app.require_subcommand(0, 1);
    app.add_option("--fps", given.fps, "fix the frame rate at N frames per second (1 to 1000)")->type_name("N");
    app.add_flag("--quiet", a.options.quiet, "print only failures");
    app.add_option("--trace", a.options.tracePath, "write every frame's poses to FILE, one JSON object a line")
        ->type_name("FILE");
    app.add_option("--view", a.viewPath, "write a page that plays the sessions back as the phone's screen showed them")
        ->type_name("PAGE.html");
    app.add_option("--content", a.contentDir,
                   "run on another content folder: deck.csv, localization.csv, animators/ and demo.session")
        ->type_name("DIR");
    run = app.add_subcommand("run", "play these sessions, in order, each on a fresh start");
    run->add_option("FILE.session", a.files, "the sessions to play")->type_name("");
    play = app.add_subcommand(
        "play", "type session commands at the keyboard (help lists them; Ctrl-D ends and sums up)");
    camera = app.add_subcommand("camera", "run on a camera's or a video's frames, the content drawn over them");
    camera->add_option("--device", given.device, "read camera N (the default: camera 0)")->type_name("N");
    camera->add_option("--video", a.camera.video, "read the frames of a video file instead")->type_name("FILE");
    camera->add_option("--out", a.camera.outPath,
                       "write the frames with the content drawn over them (.avi: MJPG, .mp4: mp4v)")
        ->type_name("FILE");
    camera->add_option("--intrinsics", a.camera.intrinsicsPath,
                       "the camera's matrix and distortion (OpenCV YAML, XML or JSON)")
        ->type_name("FILE");
    camera->add_option("--fov", given.fov,
                       "without an intrinsics file, the camera's vertical field of view (default 60)")
        ->type_name("DEG");
    camera->add_option("--session", a.camera.sessionPath, "play a session while the frames run (see below)")
        ->type_name("FILE");
    camera->add_flag("--no-window", given.noWindow, "draw into no window (there is one only with a display)");
    camera->footer(
        "It takes --fps, --quiet, --view and --content as well (see ledgerlens --help), and\n"
        "--trace FILE: one JSON object a camera frame, each tracked item's name, its four printed\n"
        "corners in image pixels (top-left, top-right, bottom-right, bottom-left) and whether this\n"
        "frame measured it or it was carried over.\n"
        "A session under --session plays wait, frames, tap, toggle, key, expect, dump, and click X Y\n"
        "(a click on pixel X, Y of the camera image); the video is the camera, so show, move, hide\n"
        "and qr are refused.\n"
        "Without --session it runs until the video ends or the window is closed (Esc or q), then\n"
        "prints the frames read, the items found and the QR texts read. A click in the window taps\n"
        "the field under the pointer.");
    printKit = app.add_subcommand("print-kit", "write every printed item to DIR as an image, and kit.pdf to print");
    printKit->add_option("DIR", given.kitFolder, "the folder to write to")->type_name("");
    app.footer(
        "Without a command: start on the default content and play its demo session.\n"
        "\n"
        "--trace writes one JSON object a line: for each session line, its file, line and time\n"
        "({\"line\",\"file\",\"t\"}); after each frame, the frame, the time, the printed items the\n"
        "camera sees, and every scene object active in the hierarchy by its path, with its world\n"
        "position, rotation (Euler angles, degrees) and scale ({\"frame\",\"t\",\"seen\",\"nodes\":\n"
        "[{\"path\",\"p\",\"r\",\"s\"}]}). Texts, colours and the language are not in it: --view\n"
        "records those.\n"
        "\n"
        "exit status: 0 every expect held, 1 an expect failed, 2 a session could not be run");
    checkKit = app.add_subcommand("check-kit", "check a photo or a short video of printed items: will each track?");
    checkKit->add_option("FILE", given.kitPicture, "the photo or the video")->type_name("");
    // camera is left out because it has its own, longer footer, which this one would replace.
    for (CLI::App* command : {run, play, printKit, checkKit}) {
      command->footer("The options of ledgerlens --help go before or after the command.");
    }
    for (CLI::App* command : commands()) {
      // Options before and after the command's word are the same options.
      command->fallthrough();
      command->allow_extras();
    }
  }
};

// The first argument the parsers left over, as a refusal.
[[noreturn]] void refuseLeftOver(const Parser& p, const Arguments& a) {
  // Looking up an empty name would throw, so a line without a command has no chosen parser.
  const CLI::App* chosen = a.command.empty() ? nullptr : p.app.get_subcommand(a.command);
  // The parsers keep a "--" among what they left over; it is no argument.
  std::vector<std::string> left;
  // The command's leftovers come before the application's, so the one reported is not always the
  // first on the line.
  for (const CLI::App* app : {chosen, static_cast<const CLI::App*>(&p.app)}) {
    if (!app) continue;
    for (const std::string& arg : app->remaining()) {
      if (arg != "--") left.push_back(arg);
    }
  }
  // Needs at least one leftover: the caller checks that before calling.
  const std::string& arg = left.front();
  const std::string to = a.command == "camera" ? " to camera" : "";
  const std::string help = a.command == "camera" ? " (see ledgerlens camera --help)" : " (see ledgerlens --help)";
  if (arg.starts_with("-")) {
    std::vector<std::string> known = optionNames(p.app);
    if (chosen) {
      for (const std::string& name : optionNames(*chosen)) known.push_back(name);
    }
    // Cuts off an attached value, so that "--fsp=30" is compared as "--fsp"; without an equals
    // sign the whole argument stays.
    const std::string name = arg.substr(0, arg.find('='));
    // An option camera knows can still be left over, for instance after a "--". Calling it unknown
    // would be misleading, and the nearest suggestion would be the name itself.
    if (a.command == "camera" && std::find(known.begin(), known.end(), name) != known.end()) {
      throw ArgumentError("unexpected argument '" + arg + "'" + to + help);
    }
    throw ArgumentError("unknown option '" + arg + "'" + to + didYouMean(name, known) + help);
  }
  // With no command recognised, a plain word is taken for a mistyped command and compared with the
  // command names.
  if (a.command.empty()) {
    std::vector<std::string> commands;
    for (const CLI::App* command : p.commands()) commands.push_back(command->get_name());
    throw ArgumentError("unknown command '" + arg + "'" + didYouMean(arg, commands) + help);
  }
  throw ArgumentError("unexpected argument '" + arg + "'" + to + help);
}

}  // namespace

// An exact match: run, play and an empty command give false.
bool runsInCameraBackend(const std::string& command) {
  return command == "camera" || command == "print-kit" || command == "check-kit";
}

Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments a;
  Parser p(a);
  // This overload of the library's parse takes its arguments from the back of the vector, so they
  // go in reversed.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    p.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Once a command was parsed, the library's help() describes that command, so "camera --help"
    // shows the camera's options.
    a.answer = p.app.help();
    return a;
  } catch (const CLI::CallForVersion& e) {
    a.answer = std::string(e.what()) + "\n";
    // The handlers above and the next one must precede ParseError, their base class, which would
    // otherwise catch them all.
    return a;
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();
    // Keeps the option's name, which the library's message has before its colon: "--fps: ..."
    // becomes "--fps needs a value".
    throw ArgumentError(what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    throw ArgumentError(e.what());
  }
  for (const CLI::App* command : p.commands()) {
    if (command->parsed()) a.command = command->get_name();
  }
  const bool leftOver = p.app.remaining_size() > 0 ||
                        (!a.command.empty() && p.app.get_subcommand(a.command)->remaining_size() > 0);
  // Comes before the checks of values and operands, so a misspelt option is reported ahead of,
  // say, a missing session file.
  if (leftOver) refuseLeftOver(p, a);
  if (!p.given.fps.empty()) a.options.fixedFrameRate = wholeNumber("--fps", p.given.fps, 1, 1000);
  if (a.command == "run" && a.files.empty()) throw ArgumentError("run needs at least one session file");
  // These commands take one operand, read as text; it moves into `files`, where the checks below
  // and the caller find it.
  if (!p.given.kitFolder.empty()) a.files = {p.given.kitFolder};
  if (!p.given.kitPicture.empty()) a.files = {p.given.kitPicture};
  if (a.command == "check-kit" && a.files.empty()) throw ArgumentError("check-kit needs a photo or a video");
  if (a.command == "print-kit" && a.files.empty()) throw ArgumentError("print-kit needs a folder to write to");
  if (a.command == "camera") {
    // A camera's trace is of its tracked items, not of the scene: the same option, its own format.
    a.camera.tracePath = a.options.tracePath;
    // The count tells an option given with an empty name from one not given, which the text alone
    // cannot.
    if (p.app.count("--trace") > 0 && a.camera.tracePath.empty()) throw ArgumentError("--trace needs a file name");
    if (!p.given.device.empty()) a.camera.device = wholeNumber("--device", p.given.device, 0, 255);
    if (!p.given.fov.empty()) a.camera.fieldOfView = degrees(p.given.fov);
    // Tests the text, not the number: "--device 0" with a video is refused as well, though 0 is
    // also the default camera.
    if (!p.given.device.empty() && !a.camera.video.empty()) {
      throw ArgumentError("camera takes --device or --video, not both");
    }
    if (p.camera->count("--video") > 0 && a.camera.video.empty()) throw ArgumentError("--video needs a file name");
    a.camera.window = !p.given.noWindow;
    // Options shared by all commands were stored outside `camera`; they are copied because
    // parseCameraArguments returns that member alone.
    a.camera.viewPath = a.viewPath;
    a.camera.contentDir = a.contentDir;
    a.camera.fixedFrameRate = a.options.fixedFrameRate;
    a.camera.quiet = a.options.quiet;
  }
  return a;
}

CameraArguments parseCameraArguments(const std::vector<std::string>& args) {
  // `args` holds what follows the command word; without that word the camera's own options would
  // be refused as unknown.
  std::vector<std::string> line = {"camera"};
  line.insert(line.end(), args.begin(), args.end());
  return parseArguments(line).camera;
}

}  // namespace ll::sim
