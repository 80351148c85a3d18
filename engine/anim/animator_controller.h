#pragma once
// Animator controllers: the states a StateAnimator plays, and the text file they are read from.
//
//   # A comment runs to the end of the line. Names may be quoted: state "Msg Open" ...
//   controller Validator
//   param IsValidator false                  # a boolean parameter and its default
//   default Idle                             # the state entered when the animator starts
//   state Idle clip=validator_idle length=1 loop
//   state ValidatorMsgOpen clip=validator_msg_open length=0.5
//     event 0.5 OnMsgOpened                  # calls an operation with no argument...
//     event 0.25 SetProgress 0.5             # ...or with one value: true, false, a number or a text
//     to ValidatorMsgIdle                    # taken at the clip's end
//   state End clip=validator_end length=1
//     to ValidatorMsg when IsValidator=true  # the first transition that matches wins
//     to Idle
//
// One directive a line. `event` and `to` belong to the `state` line above them (the indent is only
// for the eye); `controller`, `param` and `default` end that state's block. `controller` and
// `default` appear once; transitions and `default` may name states defined further down, and
// transitions may name parameters declared further down. Malformed files are refused with the file
// and line, never guessed at.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component/value.h"

namespace ll {

// A malformed or unreadable controller file. what() is "FILE:LINE: REASON"; line 0 means the
// whole file.
class AnimatorFileError : public std::runtime_error {
 public:
  AnimatorFileError(std::string file, int line, std::string reason);

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

struct AnimatorParameter {
  std::string name;
  bool defaultValue = false;
  int line = 0;
};

struct AnimatorEvent {
  double time = 0;        // seconds into the clip, within [0, length]
  std::string operation;  // called on the first component of the animator's object that has it
  Value argument;         // none: the operation is called without one
  int line = 0;
};

struct AnimatorCondition {
  std::string parameter;
  std::size_t parameterIndex = 0;  // into AnimatorController::parameters()
  bool value = true;
};

struct AnimatorTransition {
  std::string target;
  std::size_t targetIndex = 0;            // into AnimatorController::states()
  std::optional<AnimatorCondition> when;  // none: always taken
  int line = 0;
};

struct AnimatorState {
  std::string name;
  std::string clip;
  double length = 0;  // seconds, never negative
  bool loop = false;
  std::vector<AnimatorEvent> events;            // by time; events at the same time keep their file order
  std::vector<AnimatorTransition> transitions;  // in file order
  int line = 0;
};

// A checked controller: every transition, condition and the default state resolve, so code that
// plays it indexes without checks. The only way to make one is to read it.
class AnimatorController {
 public:
  // Reads a controller from `text`; `file` names it in errors. Throws AnimatorFileError.
  static AnimatorController parse(std::string_view text, const std::string& file);
  // Reads the file; one that cannot be read, is not a regular file or is larger than
  // kMaxAnimatorFileBytes throws AnimatorFileError(path, 0, ...).
  static AnimatorController load(const std::string& path);
  static constexpr std::size_t kMaxAnimatorFileBytes = std::size_t{1} << 20;

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // of the `controller` directive
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  std::size_t defaultStateIndex() const { return defaultState_; }
  const AnimatorState& defaultState() const { return states_[defaultState_]; }

  std::optional<std::size_t> stateIndex(std::string_view name) const;
  std::optional<std::size_t> parameterIndex(std::string_view name) const;

 private:
  friend class AnimatorFileReader;
  AnimatorController() = default;

  std::string name_;
  std::string file_;
  int line_ = 0;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::size_t defaultState_ = 0;
  std::map<std::string, std::size_t, std::less<>> stateByName_;
  std::map<std::string, std::size_t, std::less<>> parameterByName_;
};

// The controllers of a content folder, by controller name.
class AnimatorLibrary {
 public:
  // Reads every `*.anim` file directly in `folder` (not in subfolders), in file name order. Throws
  // AnimatorFileError for a malformed file, a folder that cannot be read (line 0) or a controller
  // name used twice (at the second one's `controller` line).
  static AnimatorLibrary loadFolder(const std::string& folder);

  // Adds a controller; a name already in the library throws as loadFolder does.
  void add(AnimatorController controller);
  // The controller with this name, or nullptr.
  const AnimatorController* find(std::string_view name) const;
  // The same, shared, for a StateAnimator's `controller`; none when there is no such controller.
  std::shared_ptr<const AnimatorController> share(std::string_view name) const;
  std::size_t size() const { return controllers_.size(); }
  // The files the controllers were read from, in name order of the controllers.
  std::vector<std::string> files() const;

 private:
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

}  // namespace ll
