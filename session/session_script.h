#pragma once
// A session file, parsed: one command per non-blank line, each remembering where it came from
// so that every failure can be reported as FILE:LINE.

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ll::sim {

// An error in a session file that stops the session before or while it runs (exit status 2).
class SessionError : public std::runtime_error {
 public:
  SessionError(std::string file, int line, const std::string& reason)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
        file_(std::move(file)),
        line_(line),
        reason_(reason) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

// A member path as written: `Type.a.b` or `Type[object].a.b`.
struct MemberPath {
  std::string type;
  std::optional<std::string> object;  // the [object] qualifier, when given
  std::vector<std::string> members;   // at least one
  std::string text;                   // as written, for messages
};

// A selector: `TARGET:NAME` or a member path naming a node.
struct Selector {
  struct InTarget {
    std::string target;
    std::string name;
  };
  std::variant<InTarget, MemberPath> what;
  std::string text;  // as written, for messages
};

// The VALUE of an `expect MEMBER VALUE` line.
struct ExpectedValue {
  enum class Kind { Bool, Number, None, Text, Vector3, Color, Name, LocKey, LocMember };
  Kind kind = Kind::None;
  bool boolean = false;
  double numbers[4] = {0, 0, 0, 0};  // Number uses [0]; Vector3 [0..2]; Color [0..3]
  std::string text;                  // Text, Name (an object's name), LocKey
  MemberPath member;                 // LocMember
  std::string written;               // as written, for messages
};

// The most frames one line may run: a day at the highest frame rate (1000 a second). More would
// never finish, and would overflow the frame count.
constexpr double kMaxFramesPerLine = 86400.0 * 1000;

struct WaitCmd { double seconds; };
struct FramesCmd { int count; };
struct ShowCmd {
  std::string target;
  std::optional<double> position[3];  // all three or none
  std::optional<double> rotation[3];  // all three or none; only with a position
  bool hasPosition() const { return position[0].has_value(); }
  bool hasRotation() const { return rotation[0].has_value(); }
};
struct MoveCmd {
  std::string target;
  double position[3];
  std::optional<double> rotation[3];
  bool hasRotation() const { return rotation[0].has_value(); }
};
struct HideCmd { std::string target; };
struct QrCmd { std::string text; };  // may be empty: the frame then carries no text
struct TapCmd { Selector selector; };
struct ToggleCmd { Selector selector; bool on; };
struct KeyCmd { std::string key; };  // "escape"
// A click on pixel (x, y) of the camera image (x right, y down from its top-left corner): only
// when the session runs on camera frames.
struct ClickCmd { double x, y; };

struct ExpectLogCmd { std::string text; bool absent; };              // log / nolog
struct ExpectMemberCmd { MemberPath member; bool negated; ExpectedValue value; };
struct ExpectPlayedCmd { MemberPath member; std::string state; bool absent; };  // played / notplayed
struct ExpectShownCmd { std::string target; bool shown; };          // shown / hidden
struct ExpectActiveCmd { Selector selector; bool active; };          // active / inactive
struct ExpectLanguageCmd { std::string language; };
struct DumpCmd { std::optional<std::string> type; };

using Command = std::variant<WaitCmd, FramesCmd, ShowCmd, MoveCmd, HideCmd, QrCmd, TapCmd, ToggleCmd,
                             KeyCmd, ExpectLogCmd, ExpectMemberCmd, ExpectPlayedCmd, ExpectShownCmd,
                             ExpectActiveCmd, ExpectLanguageCmd, DumpCmd, ClickCmd>;

struct SessionLine {
  int line = 0;          // 1-based line number in the file
  std::string source;    // the line as written, without its comment
  Command command;
};

struct SessionScript {
  std::string file;
  std::vector<SessionLine> lines;
};

// Parses a whole session text (through a SessionReader, session_reader.cpp). Throws SessionError(file, line, reason) at the first line that is
// not a valid command (unknown command, bad number, missing or extra argument, unclosed quote).
// Target names are not checked here: the runner checks them against the content it runs on.
SessionScript parseSession(const std::string& file, const std::string& text);

// The commands a session line can start with.
const std::vector<std::string>& sessionCommandNames();

// `text` as one quoted session word: every byte as it is but for \" \\ and \n, so that the
// parser reads back exactly `text`.
std::string quotedSessionWord(const std::string& text);

// Reads and parses a whole session file through SessionReader. What cannot be read (missing, not
// a regular file, a read error) throws SessionError(path, 0, the reason, the system's where it
// gave one); a line that is not a command throws SessionError at its line.
SessionScript readSessionFile(const std::string& path);

// Parses one line (for `ledgerlens play`); returns nothing for a blank or comment-only line.
std::optional<SessionLine> parseSessionLine(const std::string& file, int line, const std::string& text);

}  // namespace ll::sim
