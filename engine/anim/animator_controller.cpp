/*
 * Reads animator text files into controllers and keeps the loaded ones by name. Loading fetches a
 * file's text and hands it to a reader, which splits each line into tokens and acts on the first
 * one. A state line opens a block that the event and transition lines below it add to, so line
 * order matters there. Once the lines are read, names are turned into indexes. A fault in the text
 * stops the parse with an error carrying file and line, so no half-read controller gets out. A
 * library holds one shared controller per name.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/data/input_file.h"

namespace ll {

AnimatorFileError::AnimatorFileError(std::string file, int line, std::string reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

std::optional<std::size_t> AnimatorController::stateIndex(std::string_view name) const {
  auto it = stateByName_.find(name);
  if (it == stateByName_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> AnimatorController::parameterIndex(std::string_view name) const {
  auto it = parameterByName_.find(name);
  if (it == parameterByName_.end()) return std::nullopt;
  return it->second;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// text holds the characters with quotes and escapes already removed, and equals is a position in
// that text. The input clip="a b" gives text clip=a b, quoted true and equals 4.
struct Token {
  std::string text;
  bool quoted = false;
  std::size_t equals = std::string::npos;  // the first '=' outside quotes
};

// The whole text must be a number: "1.5" passes, while "1.5s" stops early and an empty text is an
// error. from_chars also accepts "inf" and "nan", which the isfinite test turns away.
std::optional<double> parseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<bool> parseBool(const Token& token) {
  if (token.quoted) return std::nullopt;
  if (token.text == "true") return true;
  if (token.text == "false") return false;
  return std::nullopt;
}

}  // namespace

// One pass over the lines; references to states and parameters are resolved at the end, since
// they may point further down the file.
class AnimatorFileReader {
 public:
  // The file name is stored first because every error quotes it. text_ is only a view, so the
  // caller's text must outlive the reader.
  AnimatorFileReader(std::string_view text, const std::string& file) : text_(text) {
    controller_.file_ = file;
    if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
  }

  // Good for one call, since the finished controller is moved out at the end.
  AnimatorController read() {
    std::size_t pos = 0;
    while (pos < text_.size()) {
      std::size_t end = text_.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) end = text_.size();
      // Counted before the line is looked at, so blank and comment lines keep the numbers in step
      // with the file.
      ++line_;
      readLine(text_.substr(pos, end - pos));
      // CRLF, LF or a lone CR ends a line.
      pos = end;
      if (pos < text_.size()) pos += text_.substr(pos).starts_with("\r\n") ? 2 : 1;
    }
    finish();
    return std::move(controller_);
  }

 private:
  using Tokens = std::vector<Token>;

  // Takes its own line number for checks made after the last line is read, when line_ no longer
  // points at the culprit.
  [[noreturn]] void fail(int line, std::string reason) const {
    throw AnimatorFileError(controller_.file_, line, std::move(reason));
  }
  [[noreturn]] void fail(std::string reason) const { fail(line_, std::move(reason)); }

  // A '#' outside quotes ends the line even in the middle of a word, so a#b yields just a. Quoted
  // parts join what touches them: a"b c"d is the single token ab cd.
  Tokens tokenize(std::string_view line) const {
    Tokens tokens;
    std::size_t i = 0;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    for (;;) {
      while (i < line.size() && isSpace(line[i])) ++i;
      if (i >= line.size() || line[i] == '#') return tokens;
      Token token;
      while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
        if (line[i] != '"') {
          // Measured in the token's text rather than in the line, because dropped quotes and
          // escapes make the two differ. Later '=' signs stay part of the value.
          if (line[i] == '=' && token.equals == std::string::npos) token.equals = token.text.size();
          token.text.push_back(line[i++]);
          continue;
        }
        token.quoted = true;
        for (++i;; ++i) {
          if (i >= line.size()) fail("unclosed quote");
          if (line[i] == '"') break;
          if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
          token.text.push_back(line[i]);
        }
        ++i;
      }
      // Pushed even when its text is empty, so "" still counts as a token and the checks on names
      // can reject it.
      tokens.push_back(std::move(token));
    }
  }

  // A line without tokens returns before touching state_, so blank lines and comments may stand
  // inside a state's block.
  void readLine(std::string_view line) {
    Tokens tokens = tokenize(line);
    if (tokens.empty()) return;
    const std::string& directive = tokens[0].text;
    if (directive == "controller") {
      readController(tokens);
    } else if (directive == "param") {
      readParam(tokens);
    } else if (directive == "default") {
      readDefault(tokens);
    } else if (directive == "state") {
      readState(tokens);
    } else if (directive == "event") {
      readEvent(tokens);
    } else if (directive == "to") {
      readTransition(tokens);
    } else {
      fail("unknown directive '" + directive + "' (expected controller, param, default, state, event or to)");
    }
  }

  // A name as written; an unquoted '=' means an option was written where the name belongs.
  std::string name(const Token& token, std::string_view what) const {
    if (token.text.empty()) fail(std::string(what) + " name is empty");
    if (token.equals != std::string::npos) {
      fail("expected the " + std::string(what) + " name, got '" + token.text +
           "' (quote a name with '=' in it)");
    }
    return token.text;
  }

  // Both limits count the directive itself, so a directive with one operand passes 2 and 2.
  void expectCount(const Tokens& tokens, std::size_t min, std::size_t max, std::string_view usage) const {
    if (tokens.size() < min || tokens.size() > max) fail("expected '" + std::string(usage) + "'");
  }

  void readController(const Tokens& tokens) {
    // Closes the open state's block; an event or transition line after this one is refused until
    // another state line.
    state_ = nullptr;
    expectCount(tokens, 2, 2, "controller NAME");
    // Lines are numbered from 1, so a stored 0 means no controller line has been seen yet.
    if (controller_.line_)
      fail("controller redefined (first named on line " + std::to_string(controller_.line_) + ")");
    controller_.name_ = name(tokens[1], "controller");
    controller_.line_ = line_;
  }

  void readParam(const Tokens& tokens) {
    state_ = nullptr;
    expectCount(tokens, 3, 3, "param NAME true|false");
    std::string param = name(tokens[1], "parameter");
    std::optional<bool> value = parseBool(tokens[2]);
    if (!value)
      fail("parameter '" + param + "' needs true or false as its default, got '" + tokens[2].text + "'");
    // The current size is the index the new parameter gets from the push_back below, so the two
    // must stay paired. On a duplicate the map is unchanged and its old index finds the first
    // definition.
    auto [it, added] = controller_.parameterByName_.try_emplace(param, controller_.parameters_.size());
    if (!added) {
      fail("parameter '" + param + "' redefined (first defined on line " +
           std::to_string(controller_.parameters_[it->second].line) + ")");
    }
    controller_.parameters_.push_back({std::move(param), *value, line_});
  }

  void readDefault(const Tokens& tokens) {
    state_ = nullptr;
    expectCount(tokens, 2, 2, "default STATE");
    if (defaultLine_) fail("default redefined (first given on line " + std::to_string(defaultLine_) + ")");
    // Only the name is kept here, as the state may be defined further down; finish looks it up.
    defaultName_ = name(tokens[1], "state");
    defaultLine_ = line_;
  }

  void readState(const Tokens& tokens) {
    if (tokens.size() < 2) fail("expected 'state NAME clip=CLIP length=SECONDS [loop]'");
    AnimatorState state;
    state.name = name(tokens[1], "state");
    state.line = line_;
    bool hasClip = false;
    bool hasLength = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const Token& option = tokens[i];
      // Without an '=' the position is npos and substr returns the whole text, so loop becomes its
      // own key. length=0.5 splits into length and 0.5.
      const std::string key = option.text.substr(0, option.equals);
      const bool keyed = option.equals != std::string::npos;
      const std::string value = keyed ? option.text.substr(option.equals + 1) : std::string();
      // Marks an option as seen and fails on the second time. For loop, the state's own flag does
      // the marking.
      const auto once = [&](bool& seen) {
        if (seen) fail("'" + key + "' given twice for state '" + state.name + "'");
        seen = true;
      };
      if (keyed && key == "clip") {
        once(hasClip);
        if (value.empty()) fail("state '" + state.name + "' has an empty clip name");
        state.clip = value;
      } else if (keyed && key == "length") {
        once(hasLength);
        std::optional<double> length = parseNumber(value);
        if (!length) fail("bad number '" + value + "' for the length of state '" + state.name + "'");
        if (*length < 0) fail("negative length " + value + " for state '" + state.name + "'");
        state.length = *length;
      } else if (!keyed && key == "loop" && !option.quoted) {
        once(state.loop);
      } else {
        fail("unknown option '" + option.text + "' of state '" + state.name +
             "' (expected clip=CLIP, length=SECONDS or loop)");
      }
    }
    if (!hasClip) fail("state '" + state.name + "' needs clip=CLIP");
    if (!hasLength) fail("state '" + state.name + "' needs length=SECONDS");

    auto [it, added] = controller_.stateByName_.try_emplace(state.name, controller_.states_.size());
    if (!added) {
      fail("state '" + state.name + "' redefined (first defined on line " +
           std::to_string(controller_.states_[it->second].line) + ")");
    }
    controller_.states_.push_back(std::move(state));
    // Taken after the push_back, which may move the vector's storage and would leave an earlier
    // pointer dangling.
    state_ = &controller_.states_.back();
  }

  // Guards the lines that need an open block. The extra hint appears only when some state exists,
  // since then the block was probably closed by one of the directives it names.
  AnimatorState& currentState(std::string_view directive) const {
    if (!state_) {
      fail("'" + std::string(directive) + "' outside a state: it belongs under a 'state' line" +
           (controller_.states_.empty() ? "" : " (controller, param and default end a state's block)"));
    }
    return *state_;
  }

  void readEvent(const Tokens& tokens) {
    AnimatorState& state = currentState("event");
    expectCount(tokens, 3, 4, "event SECONDS OPERATION [VALUE]");
    AnimatorEvent event;
    std::optional<double> time = parseNumber(tokens[1].text);
    if (!time) fail("bad number '" + tokens[1].text + "' for an event time");
    if (*time < 0) fail("negative event time " + tokens[1].text);
    // Works because a state line must give its length before its events are read. A time equal to
    // the length is allowed, so a state of length 0 can still have events at 0.
    if (*time > state.length) {
      fail("event time " + tokens[1].text + " is beyond the clip length of state '" + state.name + "'");
    }
    event.time = *time;
    event.operation = name(tokens[2], "operation");
    event.line = line_;
    if (tokens.size() == 4) event.argument = argument(tokens[3]);
    // Stable: events at one time fire in file order.
    auto at = std::upper_bound(state.events.begin(), state.events.end(), event.time,
                               [](double t, const AnimatorEvent& e) { return t < e.time; });
    state.events.insert(at, std::move(event));
  }

  // true and false are booleans, a number is a number; anything else (or anything quoted) is text.
  static Value argument(const Token& token) {
    // The order of the tests decides the type: true is a boolean, 3 a number, and "3" in quotes
    // stays text.
    if (std::optional<bool> b = parseBool(token)) return *b;
    if (!token.quoted) {
      if (std::optional<double> number = parseNumber(token.text)) return *number;
    }
    return token.text;
  }

  void readTransition(const Tokens& tokens) {
    AnimatorState& state = currentState("to");
    if (tokens.size() != 2 && tokens.size() != 4) fail("expected 'to STATE [when PARAM=true|false]'");
    AnimatorTransition transition;
    transition.target = name(tokens[1], "state");
    transition.line = line_;
    if (tokens.size() == 4) {
      const Token& condition = tokens[3];
      if (tokens[2].quoted || tokens[2].text != "when" || condition.equals == std::string::npos) {
        fail("expected 'to STATE when PARAM=true|false'");
      }
      // The part after '=' is rebuilt as an unquoted token so that parseBool accepts it. In
      // open=true the parameter is open and the wanted value true; the index 0 is a placeholder
      // until finish.
      Token value{condition.text.substr(condition.equals + 1), false, std::string::npos};
      std::optional<bool> wanted = parseBool(value);
      if (!wanted)
        fail("the condition on '" + condition.text.substr(0, condition.equals) + "' needs =true or =false");
      transition.when = AnimatorCondition{condition.text.substr(0, condition.equals), 0, *wanted};
    }
    state.transitions.push_back(std::move(transition));
  }

  void finish() {
    if (!controller_.line_) fail(0, "no 'controller NAME' line");
    for (AnimatorState& state : controller_.states_) {
      for (AnimatorTransition& transition : state.transitions) {
        std::optional<std::size_t> target = controller_.stateIndex(transition.target);
        if (!target) fail(transition.line, "transition to unknown state '" + transition.target + "'");
        transition.targetIndex = *target;
        if (!transition.when) continue;
        std::optional<std::size_t> param = controller_.parameterIndex(transition.when->parameter);
        if (!param)
          fail(transition.line, "transition on unknown parameter '" + transition.when->parameter + "'");
        transition.when->parameterIndex = *param;
      }
    }
    // As the default must name a known state, a controller that parses has at least one state and
    // a valid starting index.
    if (!defaultLine_) fail(0, "no 'default STATE' line: name the state the animator starts in");
    std::optional<std::size_t> initial = controller_.stateIndex(defaultName_);
    if (!initial) fail(defaultLine_, "default names unknown state '" + defaultName_ + "'");
    controller_.defaultState_ = *initial;
  }

  std::string_view text_;
  AnimatorController controller_;
  AnimatorState* state_ = nullptr;  // the state whose block is open; states_ only grows behind it
  int line_ = 0;
  std::string defaultName_;
  int defaultLine_ = 0;
};

// Opens no file: the name is only recorded and quoted in errors. Tokens copy their characters, so
// text may go away once this returns.
AnimatorController AnimatorController::parse(std::string_view text, const std::string& file) {
  return AnimatorFileReader(text, file).read();
}

AnimatorController AnimatorController::load(const std::string& path) {
  std::string text;
  try {
    // The size limit applies to the read, and a failure is rethrown as AnimatorFileError so that
    // callers handle reading and parsing faults alike.
    text = readFileText(path, kMaxAnimatorFileBytes);
  } catch (const FileError& e) {
    throw AnimatorFileError(path, 0, e.reason());
  }
  return parse(text, path);
}

// --- library ------------------------------------------------------------------------------------

AnimatorLibrary AnimatorLibrary::loadFolder(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw AnimatorFileError(folder, 0, "cannot be read: " + error.message());
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    // A failed increment also ends the iteration, so the check after the loop is what tells an
    // error from a fully read folder.
    if (error) break;
    std::error_code ignored;
    // Subfolders are not searched and the extension must match in case. An entry whose type can't
    // be read is skipped, as its error is ignored.
    if (it->path().extension() == ".anim" && it->is_regular_file(ignored)) files.push_back(it->path());
  }
  if (error) throw AnimatorFileError(folder, 0, "cannot be read: " + error.message());
  // Directory order is unspecified; sorting makes the load order, and so which of two clashing
  // files gets the blame, the same for the same set of paths.
  std::sort(files.begin(), files.end());

  AnimatorLibrary library;
  for (const auto& file : files) library.add(AnimatorController::load(file.string()));
  return library;
}

// Names must be unique across the library. A clash throws and leaves the earlier controller in
// place, with the error placed at the newcomer and pointing to the first definition.
void AnimatorLibrary::add(AnimatorController controller) {
  auto it = controllers_.find(controller.name());
  if (it != controllers_.end()) {
    throw AnimatorFileError(controller.file(), controller.line(),
                            "controller '" + controller.name() + "' is already defined in " +
                                it->second->file() + ":" + std::to_string(it->second->line()));
  }
  // Copied out first because the controller is moved from in the next statement.
  std::string name = controller.name();
  controllers_.emplace(std::move(name), std::make_shared<const AnimatorController>(std::move(controller)));
}

std::vector<std::string> AnimatorLibrary::files() const {
  std::vector<std::string> files;
  for (const auto& [name, controller] : controllers_) files.push_back(controller->file());
  return files;
}

// The library keeps ownership, so the pointer is good only while something still holds the
// controller; an unknown name gives null.
const AnimatorController* AnimatorLibrary::find(std::string_view name) const {
  auto it = controllers_.find(name);
  return it == controllers_.end() ? nullptr : it->second.get();
}

// Shares ownership, so the controller outlives the library if the caller keeps the result. An
// unknown name gives null.
std::shared_ptr<const AnimatorController> AnimatorLibrary::share(std::string_view name) const {
  auto it = controllers_.find(name);
  return it == controllers_.end() ? nullptr : it->second;
}

}  // namespace ll
