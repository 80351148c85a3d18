#pragma once
// Lines typed at a terminal, with editing, a history kept between runs and completion (libedit).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ll::sim {

class LineEditor {
 public:
  // The words that can stand where `word` is being typed, given the line before it.
  using Completer = std::function<std::vector<std::string>(const std::string& before, const std::string& word)>;

  // Reads the history file (see historyPath); one editor at a time in a process, as the library
  // keeps one line state.
  explicit LineEditor(Completer completer);
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;
  // Writes the history back; a file that cannot be written loses only the history.
  ~LineEditor();

  // The next line typed after `prompt`; nothing at the end of input (Ctrl-D).
  std::optional<std::string> read(const std::string& prompt);

  // $XDG_STATE_HOME/ledgerlens/history, else ~/.local/state/ledgerlens/history; empty when there
  // is neither variable.
  static std::string historyPath();

 private:
  Completer completer_;
  std::string historyPath_;
};

}  // namespace ll::sim
