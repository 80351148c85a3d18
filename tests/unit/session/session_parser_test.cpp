/*
 * Checks the session parser by turning each parsed command back into one line of text and
 * comparing that with a table. The describe overloads build on one another: the one for commands
 * visits the variant and calls those for selectors, member paths and expected values, with num and
 * triple printing the numbers. Single lines go through parseSessionLine, which gives an empty
 * optional when there is nothing to run, while whole texts go through parseSession, which collects
 * the commands with their line numbers. Both report a bad line by throwing SessionError.
 */
#include "session/session_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ll::sim {
namespace {

// Merges several lambdas into one callable for std::visit. The using declaration puts their call
// operators into one overload set; without it, the lookup across several bases would be ambiguous.
// A Command alternative that no lambda accepts fails to compile, so a new command cannot go
// undescribed.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // older compilers do not deduce an aggregate's arguments

// Stream output at default precision gives six significant digits and drops trailing zeros, so
// 2e-3 prints as 0.002 and 90 as 90, where std::to_string would give 90.000000. Values that differ
// only beyond the sixth digit look alike here.
std::string num(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// "" when no coordinate is set, so that a half-filled triple shows up as a '?'.
std::string triple(const char* label, const std::optional<double> (&xyz)[3]) {
  // The text starts with a space so that it can be appended straight after a target: the label
  // "at" with 1, -2 and 0.5 gives " at 1,-2,0.5". With the middle one missing it would be " at
  // 1,?,0.5", which matches no expected line.
  if (!xyz[0] && !xyz[1] && !xyz[2]) return "";
  std::string text = std::string(" ") + label + " ";
  for (int i = 0; i < 3; ++i) text += (i ? "," : "") + (xyz[i] ? num(*xyz[i]) : "?");
  return text;
}

// Writes '/' where the input has '.', which shows how the path was split: Menu[Main
// Menu].panel.open has to come back as Menu[Main Menu]/panel/open, and a member left whole as
// panel.open would keep its dot and fail.
std::string describe(const MemberPath& path) {
  std::string text = path.type;
  if (path.object) text += "[" + *path.object + "]";
  for (const std::string& member : path.members) text += "/" + member;
  return text;
}

// Labels the two forms so that a selector read as the wrong one cannot match.
// Level-1:Validator:Click is expected as target Level-1 and name Validator:Click, so the first
// colon splits and later ones belong to the name.
std::string describe(const Selector& selector) {
  if (const auto* in = std::get_if<Selector::InTarget>(&selector.what)) {
    return "target " + in->target + " name " + in->name;
  }
  return "member " + describe(std::get<MemberPath>(selector.what));
}

// Puts the kind in front and the value as written behind, which keeps apart values that read
// alike: true becomes bool true as 'true', while "true" in quotes becomes text 'true' as '"true"'.
std::string describe(const ExpectedValue& value) {
  using Kind = ExpectedValue::Kind;
  auto numbers = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + num(value.numbers[i]);
    return text;
  };
  std::string text;
  // There is no default label, so a compiler that warns about unhandled enumerators can point at a
  // Kind added later. Without a case of its own it would leave the text before " as " empty.
  switch (value.kind) {
    case Kind::Bool: text = value.boolean ? "bool true" : "bool false"; break;
    case Kind::Number: text = "number " + numbers(1); break;
    case Kind::None: text = "none"; break;
    case Kind::Text: text = "text '" + value.text + "'"; break;
    case Kind::Vector3: text = "vector " + numbers(3); break;
    case Kind::Color: text = "color " + numbers(4); break;
    case Kind::Name: text = "name " + value.text; break;
    case Kind::LocKey: text = "lockey " + value.text; break;
    case Kind::LocMember: text = "locmember " + describe(value.member); break;
  }
  return text + " as '" + value.written + "'";
}

// Every field of a command in one line, worded unlike the input so that a case cannot pass by
// echoing what it was given.
std::string describe(const Command& command) {
  return std::visit(
      Overloaded{
          [](const WaitCmd& c) { return "wait " + num(c.seconds); },
          [](const FramesCmd& c) { return "frames " + std::to_string(c.count); },
          [](const ShowCmd& c) {
            // Position and rotation are both optional here, and triple leaves out one that is not
            // set. A move must have a position, so its three numbers are printed directly below.
            return "show " + c.target + triple("at", c.position) + triple("turned", c.rotation);
          },
          [](const MoveCmd& c) {
            return "move " + c.target + " at " + num(c.position[0]) + "," + num(c.position[1]) + "," +
                   num(c.position[2]) + triple("turned", c.rotation);
          },
          [](const HideCmd& c) { return "hide " + c.target; },
          [](const QrCmd& c) { return "qr '" + c.text + "'"; },
          [](const TapCmd& c) { return "tap " + describe(c.selector); },
          [](const ToggleCmd& c) { return "toggle " + describe(c.selector) + (c.on ? " to on" : " to off"); },
          [](const KeyCmd& c) { return "key " + c.key; },
          [](const ExpectLogCmd& c) {
            return std::string(c.absent ? "log lacks '" : "log has '") + c.text + "'";
          },
          [](const ExpectMemberCmd& c) {
            return describe(c.member) + (c.negated ? " is not " : " is ") + describe(c.value);
          },
          [](const ExpectPlayedCmd& c) {
            return describe(c.member) + (c.absent ? " did not play " : " played ") + c.state;
          },
          [](const ExpectShownCmd& c) { return c.target + (c.shown ? " is shown" : " is hidden"); },
          [](const ExpectActiveCmd& c) {
            return describe(c.selector) + (c.active ? " is active" : " is inactive");
          },
          [](const ExpectLanguageCmd& c) { return "language is " + c.language; },
          [](const DumpCmd& c) { return c.type ? "dump " + *c.type : std::string("dump all"); },
          [](const ClickCmd& c) { return "click on pixel " + num(c.x) + "," + num(c.y); },
      },
      command);
}

struct Case {
  std::string line;
  std::string expected;  // the parsed command, described; or the error reason
};

TEST(SessionParser, ParsesEveryCommandIntoItsFields) {
  // Rows at the edges of the syntax: 0 frames is allowed, +0.5 may carry its sign, and an empty
  // quoted text is a valid qr. Blanks inside parentheses do not affect the numbers but stay in the
  // written form, and three numbers make a vector where four make a color.
  const Case cases[] = {
      {"wait 0.5", "wait 0.5"},
      {"wait 2e-3", "wait 0.002"},
      {"frames 0", "frames 0"},
      {"frames 12", "frames 12"},
      {"show T-01", "show T-01"},
      {"show T-01 1 -2 +0.5", "show T-01 at 1,-2,0.5"},
      {"show T-01 1 2 3 90 0 -45", "show T-01 at 1,2,3 turned 90,0,-45"},
      {"move T-02 0 0 1", "move T-02 at 0,0,1"},
      {"move T-02 0 0 1 0 180 0", "move T-02 at 0,0,1 turned 0,180,0"},
      {"hide \"Card 7\"", "hide Card 7"},
      {"qr ABC-123", "qr 'ABC-123'"},
      {"qr \"\"", "qr ''"},
      {"tap T-01:Coins1", "tap target T-01 name Coins1"},
      {"tap Level-1:Validator:Click", "tap target Level-1 name Validator:Click"},
      {"tap Localization.openBtn", "tap member Localization/openBtn"},
      {"toggle Level3Controller.trCheck2 off", "toggle member Level3Controller/trCheck2 to off"},
      {"toggle T-01:Sound on", "toggle target T-01 name Sound to on"},
      {"key escape", "key escape"},
      {"expect log \"scan started\"", "log has 'scan started'"},
      {"expect nolog error", "log lacks 'error'"},
      {"expect SmoothAR[T-01].isFirstInit true", "SmoothAR[T-01]/isFirstInit is bool true as 'true'"},
      {"expect \"Menu[Main Menu].panel.open\" false", "Menu[Main Menu]/panel/open is bool false as 'false'"},
      {"expect Game.score not -10", "Game/score is not number -10 as '-10'"},
      {"expect Label.text \"true\"", "Label/text is text 'true' as '\"true\"'"},
      {"expect Card[T-03].next none", "Card[T-03]/next is none as 'none'"},
      {"expect Card.next T-03", "Card/next is name T-03 as 'T-03'"},
      {"expect Arrow.offset (0, 0, 0.3)", "Arrow/offset is vector 0,0,0.3 as '(0, 0, 0.3)'"},
      {"expect Arrow.offset not (0,0,0.3)", "Arrow/offset is not vector 0,0,0.3 as '(0,0,0.3)'"},
      {"expect Image.tint ( 1, 0.5 ,0, 1 )", "Image/tint is color 1,0.5,0,1 as '( 1, 0.5 ,0, 1 )'"},
      {"expect Title.text loc \"menu.title\"", "Title/text is lockey menu.title as 'loc \"menu.title\"'"},
      {"expect Title.text not loc Localization.titleKey",
       "Title/text is not locmember Localization/titleKey as 'loc Localization.titleKey'"},
      {"expect played Animator[Door].state Open", "Animator[Door]/state played Open"},
      {"expect notplayed Door.anim Close", "Door/anim did not play Close"},
      {"expect shown T-01", "T-01 is shown"},
      {"expect hidden T-01", "T-01 is hidden"},
      {"expect active T-01:Coins1", "target T-01 name Coins1 is active"},
      {"expect inactive Menu.panel", "member Menu/panel is inactive"},
      {"expect language German", "language is German"},
      {"dump", "dump all"},
      {"dump SmoothAR", "dump SmoothAR"},
      {"click 404 171", "click on pixel 404,171"},
      {"click 0 12.5", "click on pixel 0,12.5"},
  };
  for (const Case& c : cases) {
    std::optional<SessionLine> parsed = parseSessionLine("t.session", 1, c.line);
    ASSERT_TRUE(parsed) << c.line;
    EXPECT_EQ(describe(parsed->command), c.expected) << c.line;
  }
}

TEST(SessionParser, RefusesAnInvalidLineNamingItsLineAndWhatIsWrong) {
  // The expected text is the bare reason, without file or line. Words such as inf, nan and 0x10
  // are refused although C's strtod would read them, and 1e999 is too large for a double. A
  // surplus word is reported together with the words accepted before it. In the last two rows 80
  // of 1,000,000 bytes are echoed, which leaves 1,000,000 - 80 = 999,920 for the note.
  const Case cases[] = {
      {"jump 3", "unknown command 'jump' (did you mean dump?)"},
      {"wait abc", "bad number 'abc'"},
      {"wait 1.2.3", "bad number '1.2.3'"},
      {"wait inf", "bad number 'inf'"},
      {"wait 0x10", "bad number '0x10'"},
      {"wait -1", "'wait' needs seconds >= 0, got '-1'"},
      {"wait", "'wait' takes SECONDS"},
      {"frames 2.5", "'frames' needs a whole number >= 0, got '2.5'"},
      {"frames 1e10", "'frames 1e10' is longer than a day of frames; run fewer"},
      {"show T-01 1 2", "'show' takes TARGET and 0, 3 or 6 numbers"},
      {"show T-01 1 x 3", "bad number 'x'"},
      {"show T-01 1 2 3 4 5 6 7", "unexpected '7' after 'show T-01 1 2 3 4 5 6'"},
      {"move T-01", "'move' takes TARGET and 3 or 6 numbers"},
      {"move T-01 1 2 3 4", "'move' takes TARGET and 3 or 6 numbers"},
      {"hide T-01 now", "unexpected 'now' after 'hide T-01'"},
      {"hide \"\"", "empty target in 'hide \"\"'"},
      {"qr \"abc", "unclosed quote"},
      {"qr \"ends in a backslash\\", "unclosed quote"},
      {"qr \"a\\tb\"", "unknown escape '\\t' (use \\\", \\\\ or \\n)"},
      {"qr ab\"c d\"", "stray quote in 'ab\"c' (quote the whole word)"},
      {"qr \"ab\"c", "missing space after \"ab\""},
      {"toggle T-01:Sound maybe", "'toggle' needs on or off, got 'maybe'"},
      {"toggle T-01:Sound", "'toggle' takes SELECTOR and on or off"},
      {"tap T-01:", "bad selector 'T-01:' (write TARGET:NAME or Type.member)"},
      {"tap Coins", "bad selector 'Coins' (write TARGET:NAME or Type.member)"},
      {"key space", "unknown key 'space' (known: escape)"},
      {"expect Foo true", "bad member 'Foo' (write Type.member or Type[object].member)"},
      {"expect Foo[T-01] true", "bad member 'Foo[T-01]' (write Type.member or Type[object].member)"},
      {"expect Foo[].bar true", "bad member 'Foo[].bar' (write Type.member or Type[object].member)"},
      {"expect Foo..bar 1", "bad member 'Foo..bar' (write Type.member or Type[object].member)"},
      {"expect 1Foo.bar 1", "bad member '1Foo.bar' (write Type.member or Type[object].member)"},
      {"expect Foo.bar not", "'expect Foo.bar' takes VALUE or not VALUE"},
      {"expect Foo.bar true false", "unexpected 'false' after 'expect Foo.bar true'"},
      {"expect Foo.bar 1e999", "bad number '1e999'"},
      {"expect Foo.bar (1, 2)", "bad vector '(1, 2)' (write (X, Y, Z) or (R, G, B, A))"},
      {"expect Foo.bar (1,2,3,4,5)", "bad vector '(1,2,3,4,5)' (write (X, Y, Z) or (R, G, B, A))"},
      {"expect Foo.bar (1,,3)", "bad vector '(1,,3)' (write (X, Y, Z) or (R, G, B, A))"},
      {"expect Foo.bar (1, y, 3)", "bad number 'y'"},
      {"expect Foo.bar (1, 2, 3", "unclosed '(' in '(1, 2, 3'"},
      {"expect Foo.bar (1, 2, 3) x", "unexpected 'x' after 'expect Foo.bar (1, 2, 3)'"},
      {"expect Foo.bar loc key", "'loc' takes \"KEY\" or Type.member, got 'key'"},
      {"expect Foo.bar loc \"k\" more", "unexpected 'more' after 'expect Foo.bar loc \"k\"'"},
      {"expect log", "'expect log' takes TEXT"},
      {"expect played Door.anim", "'expect played' takes MEMBER STATE"},
      {"dump 1x", "'dump' takes an optional type name, got '1x'"},
      {"click 404", "'click' takes X Y (pixels of the camera image)"},
      {"click 1 2 3", "unexpected '3' after 'click 1 2'"},
      {"click x 5", "bad number 'x'"},
      {"click 5 nan", "bad number 'nan'"},
      {"click -1 5", "'click' needs pixel coordinates from 0 to 100000, got '-1'"},
      {"click 5 1e6", "'click' needs pixel coordinates from 0 to 100000, got '1e6'"},
      {"frames 86400001", "'frames 86400001' is longer than a day of frames; run fewer"},
      {"frames 2147483647", "'frames 2147483647' is longer than a day of frames; run fewer"},
      // Hostile words are echoed cut, however long they are.
      {"frames " + std::string(1'000'000, '7'),
       "bad number '" + std::string(80, '7') + "\u2026[999920 more bytes]'"},
      {std::string(1'000'000, 'x'), "unknown command '" + std::string(80, 'x') + "\u2026[999920 more bytes]'"},
  };
  for (const Case& c : cases) {
    // The bad line comes after a command, a blank and a comment: all three count as lines.
    const std::string text = "wait 1\n\n# setup done\n" + c.line + "\nwait 2\n";
    try {
      parseSession("bad.session", text);
      // Reached only if nothing was thrown. The checks sit in the handler, so without this an
      // accepted line would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const SessionError& e) {
      EXPECT_EQ(e.reason(), c.expected) << c.line;
      EXPECT_EQ(e.line(), 4) << c.line;
      EXPECT_EQ(e.file(), "bad.session");
    }
  }
}

TEST(SessionParser, ReadsQuotesEscapesAndCommentsIntoTextAndSource) {
  // The text is what the qr command receives, with escapes resolved. The source is the line with
  // outer blanks and comment cut off, but with quotes, escapes and inner tabs as typed.
  struct QuoteCase {
    std::string line;
    std::string text;
    std::string source;
  };
  // A # starts a comment even in the middle of an unquoted word, so ABC#comment gives ABC, but
  // inside quotes it is plain text, so "x # y" stays whole.
  const QuoteCase cases[] = {
      {"qr \"a \\\"b\\\" c\"", "a \"b\" c", "qr \"a \\\"b\\\" c\""},
      {"qr \"back\\\\slash\"", "back\\slash", "qr \"back\\\\slash\""},
      {"qr \"two\\nlines\"", "two\nlines", "qr \"two\\nlines\""},
      {"qr C:\\raw", "C:\\raw", "qr C:\\raw"},  // escapes only mean something inside quotes
      {"qr \"x # y\"  # a comment", "x # y", "qr \"x # y\""},
      {"qr ABC#comment", "ABC", "qr ABC"},
      {"\t qr\tABC \t", "ABC", "qr\tABC"},
      {"qr \"\"# none", "", "qr \"\""},
      {"qr \"grün ✓\"", "grün ✓", "qr \"grün ✓\""},
  };
  for (const QuoteCase& c : cases) {
    std::optional<SessionLine> parsed = parseSessionLine("t.session", 1, c.line);
    ASSERT_TRUE(parsed) << c.line;
    EXPECT_EQ(std::get<QrCmd>(parsed->command).text, c.text) << c.line;
    EXPECT_EQ(parsed->source, c.source) << c.line;
  }
}

// The text of a member or selector drops the quotes, unlike the source of a line and the written
// form of an expected value, which keep them.
TEST(SessionParser, KeepsMembersAndSelectorsAsWrittenWithoutTheirQuotes) {
  std::optional<SessionLine> expect =
      parseSessionLine("t.session", 1, "expect \"Menu[Main Menu].open\" true");
  ASSERT_TRUE(expect);
  EXPECT_EQ(std::get<ExpectMemberCmd>(expect->command).member.text, "Menu[Main Menu].open");
  std::optional<SessionLine> tap = parseSessionLine("t.session", 1, "tap \"T-01:Coin 1\"");
  ASSERT_TRUE(tap);
  EXPECT_EQ(std::get<TapCmd>(tap->command).selector.text, "T-01:Coin 1");
}

// The caller's own number, here 9, comes back both in the parsed line and in the error. A line
// with nothing to run is no error and gives an empty optional.
TEST(SessionParser, ParsesASingleLineUnderTheNumberItIsGiven) {
  for (const char* nothing : {"", " \t ", "# only a note", "   # indented note"}) {
    EXPECT_FALSE(parseSessionLine("play", 9, nothing)) << nothing;
  }
  std::optional<SessionLine> parsed = parseSessionLine("play", 9, "hide T-01");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->line, 9);
  try {
    parseSessionLine("play", 9, "jump");
    ADD_FAILURE() << "accepted an unknown command";
  } catch (const SessionError& e) {
    EXPECT_EQ(e.line(), 9);
    EXPECT_EQ(e.file(), "play");
  }
}

TEST(SessionParser, SkipsBlankAndCommentLinesButKeepsPhysicalLineNumbers) {
  // The '#' also ends the hex escape \xBF, which would otherwise take in any hex digits after it.
  // The parser has to drop the byte order mark before it looks for a comment, or the mark would be
  // left over as an unknown command.
  const std::string text =
      "\xEF\xBB\xBF# a session saved with a byte order mark and CRLF ends\r\n"
      "\r\n"
      "wait 1\r\n"
      "   \n"
      "show T-01   # place it\n"
      "  # indented comment\n"
      "expect shown T-01";  // the last line has no line end
  SessionScript script = parseSession("walk.session", text);
  EXPECT_EQ(script.file, "walk.session");
  // Seven physical lines give three commands: 1 and 6 are comments, 2 and 4 are blank, so the
  // commands sit on 3, 5 and 7.
  ASSERT_EQ(script.lines.size(), 3u);
  EXPECT_EQ(script.lines[0].line, 3);
  // This also shows that the carriage return is gone; left in, the source would end in "\r".
  EXPECT_EQ(script.lines[0].source, "wait 1");
  EXPECT_EQ(script.lines[1].line, 5);
  EXPECT_EQ(script.lines[1].source, "show T-01");
  EXPECT_EQ(script.lines[2].line, 7);
  EXPECT_EQ(describe(script.lines[2].command), "T-01 is shown");
  EXPECT_TRUE(parseSession("empty.session", "").lines.empty());
}

}  // namespace
}  // namespace ll::sim
