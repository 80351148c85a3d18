#include "sim/cli/prompt_commands.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "engine/localization/localization_table.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/text_label.h"
#include "runner/member_access.h"
#include "session/nearest_names.h"

namespace ll::sim {

namespace {

// name is matched against the typed word and offered for completion; usage and what are only
// printed.
struct HelpEntry {
  const char* name;
  const char* usage;
  const char* what;
};

// One entry a command: the session's commands, then the prompt's own.
const std::vector<HelpEntry>& helpEntries() {
  // Built on the first call and kept. The order here is the order in which help prints. An entry
  // makes a command known to help and completion only; running it is up to answerPromptCommand or
  // the session runner.
  static const std::vector<HelpEntry> entries = {
      {"wait", "wait SECONDS", "let SECONDS of application time pass"},
      {"frames", "frames N", "run N frames"},
      {"show", "show TARGET [X Y Z [RX RY RZ]]", "the camera sees the printed item from the next frame (metres, degrees)"},
      {"move", "move TARGET X Y Z [RX RY RZ]", "move an item in view"},
      {"hide", "hide TARGET", "the camera loses the item"},
      {"qr", "qr \"TEXT\"", "the next camera frame carries this QR text"},
      {"tap", "tap TARGET:FIELD | tap Type.member", "tap a field of an item's content, or a button by member"},
      {"toggle", "toggle TARGET:NAME on|off", "turn a toggle on or off"},
      {"key", "key escape", "press the back key (the application quits)"},
      {"click", "click X Y", "tap pixel X, Y of the camera image (under ledgerlens camera only)"},
      {"expect", "expect WHAT ...",
       "check a value: expect MEMBER VALUE | expect MEMBER not VALUE | expect log \"TEXT\" | expect nolog \"TEXT\" |\n"
       "          expect MEMBER played STATE | expect MEMBER notplayed STATE | expect shown TARGET |\n"
       "          expect hidden TARGET | expect active NODE | expect inactive NODE | expect language NAME"},
      {"dump", "dump [Type]", "print every member of every component (of one type)"},
      {"help", "help [COMMAND]", "these lines, or one command's"},
      {"list", "list [TARGET | Type]", "the printed items; an item's fields and controls; a type's members"},
      {"screen", "screen", "what is visible now: the tracked items, open dialogs and their texts, the language"},
  };
  return entries;
}

// words[0] is "help" itself, so the command asked about is words[1]; further words are ignored.
void help(const std::vector<std::string>& words, std::ostream& out) {
  const auto& entries = helpEntries();
  if (words.size() > 1) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const HelpEntry& e) { return words[1] == e.name; });
    if (it == entries.end()) {
      // playAtPrompt catches this, prints it with the line's number and reads the next line.
      throw ResolveError("no command '" + words[1] + "'" + didYouMean(words[1], promptCommandNames()) +
                         "; help lists them");
    }
    out << "  " << it->usage << "\n      " << it->what << "\n";
    return;
  }
  out << "Type session commands, one a line; each runs at once. Ctrl-D ends and sums up. Tab completes.\n";
  for (const HelpEntry& e : entries) out << "  " << e.usage << "\n      " << e.what << "\n";
}

void printNames(const std::string& heading, const std::vector<std::string>& names, std::ostream& out) {
  out << heading << ":";
  // An empty list is said outright, as in "tracked: none", so that it does not look like cut-off
  // output.
  if (names.empty()) out << " none";
  for (const std::string& name : names) out << " " << name;
  out << "\n";
}

void list(const std::vector<std::string>& words, SessionRunner& runner, std::ostream& out) {
  MemberAccess& access = runner.access();
  if (words.size() == 1) {
    printNames("printed items (list TARGET for its fields)", access.targetNames(), out);
    printNames("types (list Type for its members)", access.typeNames(), out);
    return;
  }
  const std::string& name = words[1];
  // Printed items are tried before types, so a name that is both is listed as an item.
  if (access.isKnownTarget(name)) {
    printNames(name + " buttons (tap " + name + ":NAME)", access.controlNames(name, MemberAccess::Control::Button),
               out);
    printNames(name + " toggles (toggle " + name + ":NAME on|off)",
               access.controlNames(name, MemberAccess::Control::Toggle), out);
    return;
  }
  const std::vector<std::string> types = access.typeNames();
  if (std::find(types.begin(), types.end(), name) != types.end()) {
    printNames(name + " members (expect " + name + ".MEMBER VALUE)", access.memberNames(name), out);
    return;
  }
  // The name could have been meant as either kind, so suggestions come from both.
  std::vector<std::string> known = access.targetNames();
  known.insert(known.end(), types.begin(), types.end());
  throw ResolveError("no printed item or type named '" + name + "'" + didYouMean(name, known));
}

// The texts shown under a node, each once, in scene order.
std::vector<std::string> textsUnder(SceneObject& node) {
  std::vector<TextLabel*> labels;
  node.getComponentsInChildren(labels, false);
  std::vector<std::string> texts;
  for (TextLabel* label : labels) {
    const std::string text = label->shownText();
    // Searching the result itself drops repeats while keeping the first occurrence in place, which
    // a sorted set would not. Empty texts are left out, as there is nothing to show.
    if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  }
  return texts;
}

void screen(SessionRunner& runner, std::ostream& out) {
  Application& app = runner.host().app();
  std::vector<std::string> tracked;
  for (TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    if (target->isTracked()) tracked.push_back(target->targetName);
  }
  printNames("tracked", tracked, out);
  // A dialog is a component that says whether it is opened.
  int open = 0;
  app.forEachComponent([&](Component& c) {
    if (!c.object().activeInHierarchy()) return;
    Members members;
    c.describe(members);
    const Member* opened = members.find("isOpened");
    if (!opened || !opened->get) return;
    const Value value = opened->get();
    if (!value.asBool() || !*value.asBool()) return;
    ++open;
    out << "open: " << c.typeName() << "[" << c.object().name() << "]\n";
    for (const std::string& text : textsUnder(c.object())) out << "  " << quotedSessionWord(text) << "\n";
  });
  if (open == 0) out << "open: none\n";
  out << "language: " << app.localization().currentLanguage() << "\n";
}

}  // namespace

std::vector<std::string> promptCommandNames() {
  std::vector<std::string> names;
  for (const HelpEntry& e : helpEntries()) names.push_back(e.name);
  return names;
}

// False means "not mine" and prints nothing. The word count is part of the match for list and
// screen, so "screen now" is passed on to the session parser. help accepts any number of words.
bool answerPromptCommand(const std::vector<std::string>& words, SessionRunner& runner, std::ostream& out) {
  if (words.empty()) return false;
  if (words[0] == "help") {
    help(words, out);
  } else if (words[0] == "list" && words.size() <= 2) {
    list(words, runner, out);
  } else if (words[0] == "screen" && words.size() == 1) {
    screen(runner, out);
  } else {
    return false;
  }
  return true;
}

// Collects what could stand at this position, then keeps what begins with the typed word. The
// position comes from the finished words before it: none means a command is being typed. Otherwise
// a colon in the word asks for an item's fields, a dot for a type's members, and a plain word for
// whole names.
std::vector<std::string> completePromptWord(const std::string& before, const std::string& word,
                                            SessionRunner& runner) {
  std::istringstream split(before);
  std::vector<std::string> previous;
  for (std::string w; split >> w;) previous.push_back(w);
  std::vector<std::string> names;
  MemberAccess& access = runner.access();
  if (previous.empty()) {
    names = promptCommandNames();
  } else if (const std::size_t colon = word.find(':'); colon != std::string::npos) {
    const std::string target = word.substr(0, colon);
    if (access.isKnownTarget(target)) {
      for (const std::string& field : access.controlNames(target, MemberAccess::Control::Any)) {
        // The item's name is put back in front because the whole word is compared and replaced:
        // for "card:Fl" the candidates must begin with "card:". An unknown item offers nothing.
        names.push_back(target + ":" + field);
      }
    }
  } else if (const std::size_t dot = word.find('.'); dot != std::string::npos) {
    const std::string type = word.substr(0, dot);
    for (const std::string& member : access.memberNames(type)) names.push_back(type + "." + member);
  } else {
    if (previous.size() == 1 && previous[0] == "expect") {
      // These are added to the items and types below, since expect may also be followed by a
      // member such as Type.member.
      names = {"log", "nolog", "shown", "hidden", "active", "inactive", "language"};
    }
    if (previous.size() == 1 && previous[0] == "help") names = promptCommandNames();
    // Where only a printed item can stand, only items are offered.
    const std::string& command = previous[0];
    // expect counts only when its second word has just been finished: after "expect shown" items
    // are offered alone, after "expect" types are as well.
    const bool itemOnly = command == "show" || command == "move" || command == "hide" ||
                          (command == "expect" && previous.size() == 2 &&
                           (previous[1] == "shown" || previous[1] == "hidden"));
    for (const std::string& target : access.targetNames()) names.push_back(target);
    if (!itemOnly) {
      for (const std::string& type : access.typeNames()) names.push_back(type);
    }
  }
  std::vector<std::string> fitting;
  for (const std::string& name : names) {
    // The comparison respects upper and lower case. An empty word begins every name, so Tab after
    // a space offers all the candidates.
    if (name.starts_with(word)) fitting.push_back(name);
  }
  return fitting;
}

}  // namespace ll::sim
