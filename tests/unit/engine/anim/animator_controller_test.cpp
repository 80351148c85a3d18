#include "engine/anim/animator_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ll {
namespace {

// Throws for an unknown name, so that a test stops there instead of reading an empty optional. The
// reference points into the controller, which must outlive it.
const AnimatorState& stateNamed(const AnimatorController& controller, const std::string& name) {
  std::optional<std::size_t> index = controller.stateIndex(name);
  if (!index) throw std::logic_error("no state " + name);
  return controller.states()[*index];
}

TEST(AnimatorControllerFile, ReadsStatesEventsTransitionsAndParameters) {
  const std::string text =
      "\xEF\xBB\xBF# validator prompts\r\n"
      "controller Validator\r\n"
      "param IsValidator false\r\n"
      "param \"Seen Once\" true   # quoted names may hold spaces\r\n"
      "default Idle\n"
      "\n"
      "state Idle clip=validator_idle length=1 loop\n"
      "state \"Msg Open\" length=0.5 clip=\"validator msg=open\"\r"
      "  event 0.5 OnMsgOpened\n"
      "  event 0 Say \"true\"\n"
      "  event 0.25 Flag true\n"
      "  event 0 Count -2\n"
      "  event 0.25 Say hello\n"
      "  to End when \"Seen Once\"=false\n"
      "  to Idle\n"
      "state End clip=validator_end length=0\n"
      "  to \"Msg Open\" when IsValidator=true\n";
  const AnimatorController controller = AnimatorController::parse(text, "validator.anim");

  EXPECT_EQ(controller.name(), "Validator");
  EXPECT_EQ(controller.file(), "validator.anim");
  EXPECT_EQ(controller.line(), 2);
  ASSERT_EQ(controller.parameters().size(), 2u);
  EXPECT_EQ(controller.parameters()[0].name, "IsValidator");
  EXPECT_FALSE(controller.parameters()[0].defaultValue);
  EXPECT_EQ(controller.parameters()[1].name, "Seen Once");
  EXPECT_TRUE(controller.parameters()[1].defaultValue);
  EXPECT_EQ(controller.defaultState().name, "Idle");

  const AnimatorState& idle = stateNamed(controller, "Idle");
  EXPECT_EQ(idle.clip, "validator_idle");
  EXPECT_DOUBLE_EQ(idle.length, 1);
  EXPECT_TRUE(idle.loop);

  // The "Msg Open" line ends with a lone CR, which counts as a line end too.
  const AnimatorState& open = stateNamed(controller, "Msg Open");
  EXPECT_EQ(open.clip, "validator msg=open");
  EXPECT_FALSE(open.loop);
  // The argument is compared in its printed form, where strings carry quotes and an event without
  // a value prints "none". The line is where the event stands in the file, so it does not follow
  // the order by time.
  struct ExpectedEvent {
    double time;
    std::string operation;
    std::string argument;
    int line;
  };
  // By time; equal times keep file order. Only an unquoted true/false is a boolean.
  const std::vector<ExpectedEvent> events = {{0, "Say", "\"true\"", 10},
                                             {0, "Count", "-2", 12},
                                             {0.25, "Flag", "true", 11},
                                             {0.25, "Say", "\"hello\"", 13},
                                             {0.5, "OnMsgOpened", "none", 9}};
  ASSERT_EQ(open.events.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_DOUBLE_EQ(open.events[i].time, events[i].time) << i;
    EXPECT_EQ(open.events[i].operation, events[i].operation) << i;
    EXPECT_EQ(open.events[i].argument.toString(), events[i].argument) << i;
    EXPECT_EQ(open.events[i].line, events[i].line) << i;
  }
  // The printed form does not prove the type, so the accessors check that -2 became a number and
  // the bare true a boolean.
  EXPECT_NE(open.events[1].argument.asNumber(), nullptr);
  EXPECT_NE(open.events[2].argument.asBool(), nullptr);

  // Transitions keep file order, the conditional one first. "End" is defined further down than
  // this state, so targets may be named before their definition.
  ASSERT_EQ(open.transitions.size(), 2u);
  EXPECT_EQ(controller.states()[open.transitions[0].targetIndex].name, "End");
  ASSERT_TRUE(open.transitions[0].when.has_value());
  // Indexes the parameters in the order they are declared: "IsValidator" is 0 and "Seen Once" is
  // 1.
  EXPECT_EQ(open.transitions[0].when->parameterIndex, 1u);
  EXPECT_FALSE(open.transitions[0].when->value);
  EXPECT_EQ(controller.states()[open.transitions[1].targetIndex].name, "Idle");
  EXPECT_FALSE(open.transitions[1].when.has_value());

  const AnimatorState& end = stateNamed(controller, "End");
  // A length of zero is accepted; only negative ones are refused.
  EXPECT_DOUBLE_EQ(end.length, 0);
  ASSERT_EQ(end.transitions.size(), 1u);
  EXPECT_EQ(end.transitions[0].target, "Msg Open");
  EXPECT_EQ(end.transitions[0].when->parameterIndex, 0u);
}

TEST(AnimatorControllerFile, RefusesMalformedFilesNamingTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reasonPart;
  };
  // Lines 1-3 of many cases: a valid controller with one state, A.
  const std::string head = "controller Door\ndefault A\nstate A clip=a length=1\n";
  const Case cases[] = {
      {"unknown directive", head + "  evnet 0 Ping\n", 4, "unknown directive 'evnet'"},
      {"bad length", "controller Door\nstate A clip=a length=1.5s\n", 2, "bad number '1.5s'"},
      {"infinite length", "controller Door\nstate A clip=a length=inf\n", 2, "bad number 'inf'"},
      {"bad event time", head + "  event soon Ping\n", 4, "bad number 'soon'"},
      {"negative length", "controller Door\n\nstate A clip=a length=-0.5\n", 3, "negative length -0.5"},
      {"negative event time", head + "  event -1 Ping\n", 4, "negative event time -1"},
      {"event beyond the clip", head + "  event 1.01 Ping\n", 4, "beyond the clip length of state 'A'"},
      {"transition to an unknown state", head + "  to B\n  to Nowhere\nstate B clip=b length=1\n", 5,
       "transition to unknown state 'Nowhere'"},
      {"default names an unknown state", "controller Door\nstate A clip=a length=1\ndefault Z\n", 3,
       "default names unknown state 'Z'"},
      {"parameter redefined", "controller Door\nparam P false\nparam Q true\nparam P true\n", 4,
       "parameter 'P' redefined (first defined on line 2)"},
      {"state redefined", head + "state B clip=b length=1\nstate A clip=c length=2\n", 5,
       "state 'A' redefined (first defined on line 3)"},
      {"transition on an unknown parameter", head + "  to A when Open=true\n", 4,
       "transition on unknown parameter 'Open'"},
      {"event before any state", "controller Door\n  event 0 Ping\n", 2, "'event' outside a state"},
      {"transition after a param line", head + "param P false\n  to A\n", 5, "'to' outside a state"},
      {"param without a boolean default", "controller Door\nparam P maybe\n", 2, "needs true or false"},
      {"state without a clip", "controller Door\nstate A length=1\n", 2, "needs clip=CLIP"},
      {"state without a length", "controller Door\nstate A clip=a loop\n", 2, "needs length=SECONDS"},
      {"unknown state option", "controller Door\nstate A clip=a length=1 loops\n", 2,
       "unknown option 'loops'"},
      {"option twice", "controller Door\nstate A clip=a length=1 clip=b\n", 2, "'clip' given twice"},
      {"option where the state name belongs", "controller Door\nstate clip=a length=1\n", 2,
       "expected the state name, got 'clip=a'"},
      {"condition without a value", head + "param P false\nstate B clip=b length=1\n  to A when P\n", 6,
       "expected 'to STATE when PARAM=true|false'"},
      {"condition with a bad value", head + "  to A when P=yes\nparam P false\n", 4, "needs =true or =false"},
      {"event with two values", head + "  event 0 Say hello there\n", 4, "event SECONDS OPERATION [VALUE]"},
      {"unclosed quote", "controller \"Door\n", 1, "unclosed quote"},
      {"controller named twice", "controller Door\ncontroller Gate\n", 2, "controller redefined"},
      {"no controller line", "default A\nstate A clip=a length=1\n", 0, "no 'controller NAME' line"},
      {"no default line", "controller Door\nstate A clip=a length=1\n", 0, "no 'default STATE' line"},
  };
  for (const Case& c : cases) {
    // The try sits inside the loop, so one case going wrong does not keep the others from running.
    try {
      AnimatorController::parse(c.text, "door.anim");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const AnimatorFileError& e) {
      EXPECT_EQ(e.file(), "door.anim") << c.name;
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.reason();
      // Only part of the reason is compared, while the line must match exactly. The full reason is
      // printed when either check fails.
      EXPECT_NE(e.reason().find(c.reasonPart), std::string::npos) << c.name << ": " << e.reason();
      // The message is built from the error's own reason, so this checks how file, line and reason
      // are joined, not the wording.
      EXPECT_EQ(e.what(), "door.anim:" + std::to_string(c.line) + ": " + e.reason()) << c.name;
    }
  }
}

// Gives each test a temporary folder of its own, created before it and removed with its contents
// afterwards.
class AnimatorLibraryFolder : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Creates the folders on the way, so a name such as "nested/lid.anim" works. The returned path
  // is what the tests expect an error or a controller to give as its file.
  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before a test loads the folder.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  static std::string controllerText(const std::string& name) {
    return "# " + name + "\ncontroller " + name + "\ndefault A\nstate A clip=a length=1\n";
  }
  // Random so that builds running their tests at the same time do not share files.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("ll_anim_test_" + std::to_string(std::random_device{}()));
};

TEST_F(AnimatorLibraryFolder, FindsEveryControllerOfTheFolderByName) {
  write("door.anim", controllerText("Door"));
  write("gate.anim", controllerText("Gate"));
  write("notes.txt", controllerText("Notes"));
  write("nested/lid.anim", controllerText("Lid"));

  // Of the four files two count: "notes.txt" has another extension and "nested/lid.anim" lies in a
  // subfolder, which is not searched.
  const AnimatorLibrary library = AnimatorLibrary::loadFolder(dir_.string());
  EXPECT_EQ(library.size(), 2u);
  ASSERT_NE(library.find("Door"), nullptr);
  EXPECT_EQ(library.find("Door")->file(), (dir_ / "door.anim").string());
  // Both lookups give the same object, not a copy, and both give null for a name that is not
  // there.
  EXPECT_EQ(library.share("Gate").get(), library.find("Gate"));
  EXPECT_EQ(library.find("Notes"), nullptr);
  EXPECT_EQ(library.find("Lid"), nullptr);
  EXPECT_EQ(library.share("Lid"), nullptr);
}

TEST_F(AnimatorLibraryFolder, RefusesAControllerNameUsedTwiceAtTheSecondOne) {
  // The expected error blames b.anim and points back to a.anim, so the files have to be taken in
  // order of name and not in whatever order the directory yields them.
  const std::string first = write("a.anim", controllerText("Door"));
  const std::string second = write("b.anim", controllerText("Door"));
  try {
    AnimatorLibrary::loadFolder(dir_.string());
    ADD_FAILURE() << "accepted";
  } catch (const AnimatorFileError& e) {
    EXPECT_EQ(e.file(), second);
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.reason(), "controller 'Door' is already defined in " + first + ":2");
  }
}

TEST_F(AnimatorLibraryFolder, ReportsWhatCannotBeReadAtLineZeroAndMalformedFilesAtTheirLine) {
  const std::string malformed = write("bad.anim", "controller Bad\nstate A clip=a\n");
  struct Case {
    std::string folder;
    std::string file;
    int line;
    std::string reasonPart;
  };
  const Case cases[] = {
      {(dir_ / "absent").string(), (dir_ / "absent").string(), 0, "cannot be read"},
      {dir_.string(), malformed, 2, "needs length=SECONDS"},
  };
  for (const Case& c : cases) {
    try {
      AnimatorLibrary::loadFolder(c.folder);
      ADD_FAILURE() << c.folder << ": read";
    } catch (const AnimatorFileError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.reason().find(c.reasonPart), std::string::npos) << e.reason();
    }
  }
  // Loads single paths rather than folders and compares the reasons in full. The first includes
  // the system's own text for an absent file; the second is the fixture's folder, which exists but
  // is no file.
  const std::pair<std::string, std::string> unreadable[] = {
      {(dir_ / "absent.anim").string(), "cannot be read: No such file or directory"},
      {dir_.string(), "is a directory, not a file"},
  };
  for (const auto& [path, reason] : unreadable) {
    try {
      AnimatorController::load(path);
      ADD_FAILURE() << path << ": read";
    } catch (const AnimatorFileError& e) {
      EXPECT_EQ(e.line(), 0) << path;
      EXPECT_EQ(e.reason(), reason);
    }
  }
}

}  // namespace
}  // namespace ll
