/*
 * Turns one line of session text into a typed Command, or throws a SessionError naming the file
 * and line. A LineParser handles a single line: it cuts the text into words and keeps the trimmed
 * source, then chooses the command by the first word and checks the remaining words against it.
 * The words carry offsets into the kept source, so messages and values that span several words can
 * go back to the text as written. Small free functions decide what counts as an identifier, a
 * number or a member path, and quoting is the reverse of reading a quoted word.
 */
#include "session/session_script.h"

#include <climits>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "session/nearest_names.h"

namespace ll::sim {
namespace {

// Carriage returns count as blanks so that files saved with CRLF line ends read the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Plain ASCII ranges keep the answer independent of the locale. Digits are left out here and
// accepted by identifierEnd from the second character on.
bool isIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Larger than any camera image: a coordinate past it is a typing slip, not a pixel.
constexpr int kMaxPixel = 100000;

// The end of the identifier starting at `from`, or `from` itself when there is none.
size_t identifierEnd(std::string_view s, size_t from) {
  // `from` may equal the size: toMember asks about the position after a trailing dot, and gets
  // `from` back instead of a read past the end.
  if (from >= s.size() || !isIdentifierStart(s[from])) return from;
  size_t i = from + 1;
  while (i < s.size() && (isIdentifierStart(s[i]) || isDigit(s[i]))) ++i;
  return i;
}

bool isIdentifier(std::string_view s) { return !s.empty() && identifierEnd(s, 0) == s.size(); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Decimal only: sign, digits, fraction, exponent. Checked by hand because from_chars would also take
// "inf", "nan" and hex forms, which a session should not depend on.
bool looksNumeric(std::string_view s) {
  // `i` is shared with the lambda, which advances it over a run of digits and returns how many it
  // passed.
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Digits on both sides of the point are added up, so `5.` and `.5` pass while `.` and a lone
  // sign have a count of zero and fail.
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent mark must be followed by digits: `1e3` passes, `1e` and `1e+` do not.
    if (digits() == 0) return false;
  }
  return i == s.size();
}

// from_chars rather than strtod: the result must not depend on the process locale.
std::optional<double> toNumber(std::string_view s) {
  if (!looksNumeric(s)) return std::nullopt;
  // from_chars takes a minus but no leading plus. looksNumeric has already refused a second sign,
  // so `+-5` cannot get through here as `-5`.
  if (s.front() == '+') s.remove_prefix(1);
  double value = 0;
  auto [end, error] = fromChars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// `Type.a.b` or `Type[object].a.b`; nothing when `s` is not of that form.
std::optional<MemberPath> toMember(const std::string& s) {
  MemberPath path;
  path.text = s;
  // For `Door[Main].lock.open` this gives type `Door`, object `Main` and members `lock` and
  // `open`. The text must be used up to its last character, or the whole path is refused.
  size_t i = identifierEnd(s, 0);
  if (i == 0) return std::nullopt;
  path.type = s.substr(0, i);
  if (i < s.size() && s[i] == '[') {
    // The first `]` ends the object, so an object name can hold dots or spaces but no square
    // brackets, and `[]` is refused.
    size_t close = s.find(']', i);
    if (close == std::string::npos || close == i + 1) return std::nullopt;
    std::string object = s.substr(i + 1, close - i - 1);
    if (object.find('[') != std::string::npos) return std::nullopt;
    path.object = std::move(object);
    i = close + 1;
  }
  while (i < s.size()) {
    if (s[i] != '.') return std::nullopt;
    // `i` stands on a dot here. An identifier end equal to its start means that nothing valid
    // follows the dot, as in `Type.` or `Type..a`.
    size_t end = identifierEnd(s, i + 1);
    if (end == i + 1) return std::nullopt;
    path.members.push_back(s.substr(i + 1, end - i - 1));
    i = end;
  }
  // A type alone, with or without an object, is not a member path; this keeps the promise that
  // `members` has at least one entry.
  if (path.members.empty()) return std::nullopt;
  return path;
}

struct Word {
  std::string text;     // quotes removed, escapes resolved
  bool quoted = false;  // a quoted word is always a text, whatever it spells
  size_t begin = 0;     // where the word is written in the line's source
  size_t end = 0;
};

// Parses one physical line. Every failure names this line, so the parser keeps file and line at hand.
class LineParser {
 public:
  // Use a new parser for each line: split appends to `words_` and does not clear it.
  LineParser(const std::string& file, int line) : file_(file), line_(line) {}

  std::optional<SessionLine> parse(std::string_view text) {
    split(text);
    if (words_.empty()) return std::nullopt;
    return SessionLine{line_, source_, command()};
  }

 private:
  // Being noreturn, it lets functions that return a value end in a call to fail without a return
  // statement.
  [[noreturn]] void fail(const std::string& reason) const { throw SessionError(file_, line_, reason); }

  // Splits into words and drops the comment; `source_` becomes the rest, trimmed, and word offsets
  // point into it so that messages can quote the line as written.
  void split(std::string_view text) {
    // For `  wait 2 # pause` the comment starts at 9, the kept source is `wait 2` and two leading
    // blanks are cut, so the word offsets 2 to 6 and 7 to 8 become 0 to 4 and 5 to 6.
    size_t stop = text.size();
    size_t i = 0;
    while (i < text.size()) {
      if (isBlank(text[i])) {
        ++i;
        continue;
      }
      // This test is reached only between words, so a `#` inside quotes stays part of the text. A
      // bare word also stops at `#`, which makes `wait 2#x` the same as `wait 2`.
      if (text[i] == '#') {
        stop = i;
        break;
      }
      Word word;
      word.begin = i;
      i = text[i] == '"' ? readQuoted(text, i, word) : readBare(text, i, word);
      word.end = i;
      words_.push_back(std::move(word));
    }
    std::string_view kept = trim(text.substr(0, stop));
    source_ = std::string(kept);
    // trim only narrows the view, so both pointers lie in the same text and their difference is
    // the number of blanks cut in front. When nothing is kept there are no words to shift.
    size_t lead = kept.empty() ? 0 : static_cast<size_t>(kept.data() - text.data());
    for (Word& word : words_) {
      word.begin -= lead;
      word.end -= lead;
    }
  }

  // Adds the unescaped text to `word` and returns the index just past the closing quote. `start`
  // stays on the opening quote so that a message can show the word from there.
  size_t readQuoted(std::string_view text, size_t i, Word& word) const {
    word.quoted = true;
    size_t start = i++;
    while (i < text.size()) {
      char c = text[i++];
      if (c == '"') {
        // Only a blank, a comment or the end of the line may follow the closing quote; `"a"b` is
        // refused rather than read as two words.
        if (i < text.size() && !isBlank(text[i]) && text[i] != '#') {
          fail("missing space after " + cutForMessage(text.substr(start, i - start)));
        }
        return i;
      }
      if (c != '\\') {
        word.text += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, so the line is reported as an
      // unclosed quote.
      if (i == text.size()) break;
      char escaped = text[i++];
      if (escaped == '"' || escaped == '\\') {
        word.text += escaped;
      } else if (escaped == 'n') {
        word.text += '\n';
      } else {
        // Take a whole UTF-8 sequence so that the message stays valid text.
        size_t end = i;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        fail("unknown escape '\\" + cutForMessage(text.substr(i - 1, end - i + 1)) +
             "' (use \\\", \\\\ or \\n)");
      }
    }
    fail("unclosed quote");
  }

  // A backslash has no special meaning in a bare word and is kept as it is. The caller starts on a
  // character that is neither blank, `#` nor a quote, so a bare word has at least one character.
  size_t readBare(std::string_view text, size_t i, Word& word) const {
    size_t start = i;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '#') {
      if (text[i] == '"') {
        size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        fail("stray quote in '" + cutForMessage(text.substr(start, end - start)) + "' (quote the whole word)");
      }
      word.text += text[i++];
    }
    return i;
  }

  // Unlike `text`, this still has the quotes and escapes. It relies on the offsets that split has
  // already moved to fit `source_`.
  std::string written(size_t k) const {
    return source_.substr(words_[k].begin, words_[k].end - words_[k].begin);
  }
  // A word as a message echoes it: cut, so that a 10 MB word gives a short line.
  std::string shown(size_t k) const { return cutForMessage(written(k)); }
  // An index past the last word gives false, so callers can test for an optional keyword without
  // checking the word count first.
  bool bare(size_t k, std::string_view keyword) const {
    return k < words_.size() && !words_[k].quoted && words_[k].text == keyword;
  }

  // Counts every word of the line, the command's own included.
  void takes(size_t minWords, size_t maxWords, const std::string& usage) const {
    // Too few words gives the usage text, while too many names the first extra one: `wait 1 2`
    // gives "unexpected '2' after 'wait 1'".
    if (words_.size() < minWords) fail(usage);
    endsAfter(maxWords);
  }
  // `count` must be at least 1, because the message quotes the source up to the end of word `count
  // - 1`.
  void endsAfter(size_t count) const {
    if (words_.size() <= count) return;
    fail("unexpected '" + shown(count) + "' after '" + cutForMessage(source_.substr(0, words_[count - 1].end)) + "'");
  }

  // Works on the unquoted text, so `wait "2"` reads like `wait 2`.
  double number(size_t k) const { return number(words_[k].text); }
  double number(std::string_view s) const {
    std::optional<double> value = toNumber(s);
    if (!value) fail("bad number '" + cutForMessage(s) + "'");
    return *value;
  }

  std::string nonEmpty(size_t k, const std::string& what) const {
    // Only a word written as `""` can be empty here.
    if (words_[k].text.empty()) fail("empty " + what + " in '" + cutForMessage(source_) + "'");
    return words_[k].text;
  }

  MemberPath member(size_t k) const {
    std::optional<MemberPath> path = toMember(words_[k].text);
    if (!path) fail("bad member '" + cutForMessage(words_[k].text) + "' (write Type.member or Type[object].member)");
    return std::move(*path);
  }

  Selector selector(size_t k) const {
    const std::string& s = words_[k].text;
    Selector selector;
    selector.text = s;
    size_t colon = s.find(':');
    if (colon != std::string::npos) {
      // The first colon divides the text, so `Door:a:b` means the name `a:b` in target `Door`.
      // With nothing before or after that colon, control falls through to the failure below.
      if (colon > 0 && colon + 1 < s.size()) {
        selector.what = Selector::InTarget{s.substr(0, colon), s.substr(colon + 1)};
        return selector;
      }
    } else if (std::optional<MemberPath> path = toMember(s)) {
      selector.what = std::move(*path);
      return selector;
    }
    fail("bad selector '" + cutForMessage(s) + "' (write TARGET:NAME or Type.member)");
  }

  // Numbers from word `from` to the end of the line.
  std::vector<double> numbersFrom(size_t from) const {
    std::vector<double> numbers;
    for (size_t k = from; k < words_.size(); ++k) numbers.push_back(number(k));
    return numbers;
  }

  Command command() {
    // parse has returned already when there are no words, so word 0 exists.
    const std::string& name = words_[0].text;
    if (name == "wait") return waitCmd();
    if (name == "frames") return framesCmd();
    if (name == "show") return showCmd();
    if (name == "move") return moveCmd();
    if (name == "hide") {
      takes(2, 2, "'hide' takes TARGET");
      return HideCmd{nonEmpty(1, "target")};
    }
    if (name == "qr") {
      takes(2, 2, "'qr' takes TEXT (quote it when it has spaces; \"\" for none)");
      // Empty text is allowed here, so nonEmpty is not used.
      return QrCmd{words_[1].text};
    }
    if (name == "tap") {
      takes(2, 2, "'tap' takes SELECTOR (TARGET:NAME or Type.member)");
      return TapCmd{selector(1)};
    }
    if (name == "toggle") return toggleCmd();
    if (name == "key") {
      takes(2, 2, "'key' takes KEY (known: escape)");
      if (words_[1].text != "escape") fail("unknown key '" + cutForMessage(words_[1].text) + "' (known: escape)");
      return KeyCmd{words_[1].text};
    }
    if (name == "click") return clickCmd();
    if (name == "expect") return expectCmd();
    if (name == "dump") {
      // No minimum is needed because the type is optional; the command word itself is always
      // there.
      endsAfter(2);
      if (words_.size() == 1) return DumpCmd{};
      if (!isIdentifier(words_[1].text)) fail("'dump' takes an optional type name, got '" + shown(1) + "'");
      return DumpCmd{words_[1].text};
    }
    // The suggestion is empty when no command is close. For `tpa`, one swap of neighbours gives
    // `tap`, so the message ends in "(did you mean tap?)".
    fail("unknown command '" + cutForMessage(name) + "'" + didYouMean(name, sessionCommandNames()));
  }

  Command waitCmd() const {
    takes(2, 2, "'wait' takes SECONDS");
    double seconds = number(1);
    if (seconds < 0) fail("'wait' needs seconds >= 0, got '" + shown(1) + "'");
    return WaitCmd{seconds};
  }

  Command framesCmd() const {
    takes(2, 2, "'frames' takes COUNT");
    double count = number(1);
    // The count is read as a double, so `1e3` is accepted as 1000 while `2.5` is refused.
    if (count < 0 || std::floor(count) != count) fail("'frames' needs a whole number >= 0, got '" + shown(1) + "'");
    // This has to come before the cast: converting a double that does not fit an int is undefined
    // behaviour, and the limit of 86400000 fits in 32 bits.
    if (count > kMaxFramesPerLine) fail("'frames " + shown(1) + "' is longer than a day of frames; run fewer");
    return FramesCmd{static_cast<int>(count)};
  }

  Command showCmd() const {
    const std::string usage = "'show' takes TARGET and 0, 3 or 6 numbers";
    // Two to eight words leave zero to six numbers; the test for a multiple of three then leaves
    // only 0, 3 or 6.
    takes(2, 8, usage);
    ShowCmd show;
    show.target = nonEmpty(1, "target");
    std::vector<double> numbers = numbersFrom(2);
    if (numbers.size() % 3 != 0) fail(usage);
    for (size_t i = 0; i < 3 && numbers.size() >= 3; ++i) show.position[i] = numbers[i];
    // With three numbers the rotation stays unset, which is how hasRotation tells the two forms
    // apart.
    for (size_t i = 0; i < 3 && numbers.size() == 6; ++i) show.rotation[i] = numbers[3 + i];
    return show;
  }

  Command moveCmd() const {
    const std::string usage = "'move' takes TARGET and 3 or 6 numbers";
    takes(5, 8, usage);
    MoveCmd move{};
    move.target = nonEmpty(1, "target");
    std::vector<double> numbers = numbersFrom(2);
    // The word count still lets four or five numbers through, so they are refused here.
    if (numbers.size() != 3 && numbers.size() != 6) fail(usage);
    for (size_t i = 0; i < 3; ++i) move.position[i] = numbers[i];
    for (size_t i = 0; i < 3 && numbers.size() == 6; ++i) move.rotation[i] = numbers[3 + i];
    return move;
  }

  Command clickCmd() const {
    takes(3, 3, "'click' takes X Y (pixels of the camera image)");
    const double x = number(1), y = number(2);
    // Goes by word index so that the message quotes the coordinate that is out of range. Both
    // limits are themselves allowed, and so are fractions.
    for (size_t k : {size_t{1}, size_t{2}}) {
      const double v = k == 1 ? x : y;
      if (v < 0 || v > kMaxPixel) {
        fail("'click' needs pixel coordinates from 0 to " + std::to_string(kMaxPixel) + ", got '" + shown(k) + "'");
      }
    }
    return ClickCmd{x, y};
  }

  Command toggleCmd() const {
    takes(3, 3, "'toggle' takes SELECTOR and on or off");
    const std::string& state = words_[2].text;
    // Checked before the selector is parsed, so when both are wrong the message is about the
    // state.
    if (state != "on" && state != "off") fail("'toggle' needs on or off, got '" + shown(2) + "'");
    return ToggleCmd{selector(1), state == "on"};
  }

  Command expectCmd() const {
    if (words_.size() < 2) {
      fail("'expect' takes log, nolog, played, notplayed, shown, hidden, active, inactive, language "
           "or MEMBER VALUE");
    }
    // Keywords only count bare: a member always has a '.', so they never hide one.
    const std::string kind = words_[1].quoted ? "" : words_[1].text;
    if (kind == "log" || kind == "nolog") {
      takes(3, 3, "'expect " + kind + "' takes TEXT");
      // The flag is true for the negative keyword here and in `notplayed`, but for the positive
      // one in `shown` and `active` below.
      return ExpectLogCmd{nonEmpty(2, "text"), kind == "nolog"};
    }
    if (kind == "played" || kind == "notplayed") {
      takes(4, 4, "'expect " + kind + "' takes MEMBER STATE");
      return ExpectPlayedCmd{member(2), nonEmpty(3, "state"), kind == "notplayed"};
    }
    if (kind == "shown" || kind == "hidden") {
      takes(3, 3, "'expect " + kind + "' takes TARGET");
      return ExpectShownCmd{nonEmpty(2, "target"), kind == "shown"};
    }
    if (kind == "active" || kind == "inactive") {
      takes(3, 3, "'expect " + kind + "' takes SELECTOR (TARGET:NAME or Type.member)");
      return ExpectActiveCmd{selector(2), kind == "active"};
    }
    if (kind == "language") {
      takes(3, 3, "'expect language' takes NAME");
      return ExpectLanguageCmd{nonEmpty(2, "language")};
    }
    ExpectMemberCmd expect{member(1), false, {}};
    // `at` is the word where the value starts: 2 in `expect Door.count 5`, and 3 in `expect
    // Door.count not 5`. A quoted "not" is not the keyword but a text value.
    size_t at = 2;
    if (bare(at, "not")) {
      expect.negated = true;
      ++at;
    }
    if (at >= words_.size()) fail("'expect " + cutForMessage(expect.member.text) + "' takes VALUE or not VALUE");
    expect.value = value(at);
    return expect;
  }

  // The VALUE starting at word `k`; it checks that nothing follows it.
  ExpectedValue value(size_t k) const {
    using Kind = ExpectedValue::Kind;
    const Word& word = words_[k];
    ExpectedValue value;
    value.written = written(k);
    // front() needs a character, and an unquoted word has one. Tuples and `loc` branch off before
    // endsAfter because they may take up more than one word.
    if (!word.quoted && word.text.front() == '(') return tuple(k);
    if (bare(k, "loc")) return locValue(k);
    endsAfter(k + 1);
    // The order decides the kind: `true`, `none` and `5` become a name only if no earlier test
    // takes them, and quotes turn each into text. A word that looks numeric but cannot be
    // converted fails the line and does not become a name.
    if (word.quoted) {
      value.kind = Kind::Text;
      value.text = word.text;
    } else if (word.text == "true" || word.text == "false") {
      value.kind = Kind::Bool;
      value.boolean = word.text == "true";
    } else if (word.text == "none") {
      value.kind = Kind::None;
    } else if (looksNumeric(word.text)) {
      value.kind = Kind::Number;
      value.numbers[0] = number(k);
    } else {
      value.kind = Kind::Name;
      value.text = word.text;
    }
    return value;
  }

  // `(X, Y, Z)` or `(R, G, B, A)`. Spaces may split it over several words, so it is read from the
  // source as written rather than word by word.
  ExpectedValue tuple(size_t k) const {
    // The view runs to the end of the kept source, past the later words, so `(1, 2, 3)` is read
    // whole although split made three words of it.
    std::string_view rest = std::string_view(source_).substr(words_[k].begin);
    size_t close = rest.find(')');
    if (close == std::string_view::npos) fail("unclosed '(' in '" + cutForMessage(rest) + "'");
    std::string_view after = trim(rest.substr(close + 1));
    if (!after.empty()) {
      std::string_view first = after.substr(0, after.find_first_of(" \t"));
      fail("unexpected '" + cutForMessage(first) + "' after '" +
           cutForMessage(source_.substr(0, words_[k].begin + close + 1)) + "'");
    }
    ExpectedValue value;
    value.written = std::string(rest.substr(0, close + 1));
    // Drops both parentheses: in `(1, 2, 3)` the closing one is at 8, so the seven characters `1,
    // 2, 3` remain.
    std::string_view inner = rest.substr(1, close - 1);
    const std::string badVector = "bad vector '" + value.written + "' (write (X, Y, Z) or (R, G, B, A))";
    size_t count = 0;
    while (true) {
      size_t comma = inner.find(',');
      std::string_view part = trim(inner.substr(0, comma));
      // Tested before the store, so a fifth part cannot write past the four entries of `numbers`.
      // An empty part covers `()`, `(1,,2)` and a trailing comma.
      if (count == 4 || part.empty()) fail(badVector);
      value.numbers[count++] = number(part);
      // No comma means that the part just stored was the last; substr with npos had taken all that
      // was left.
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
    if (count < 3) fail(badVector);
    value.kind = count == 3 ? ExpectedValue::Kind::Vector3 : ExpectedValue::Kind::Color;
    return value;
  }

  // `loc "KEY"` names a translation key; `loc Type.member` the key held by a member.
  ExpectedValue locValue(size_t k) const {
    const std::string usage = "'loc' takes \"KEY\" or Type.member";
    if (k + 1 >= words_.size()) fail(usage);
    endsAfter(k + 2);
    const Word& key = words_[k + 1];
    ExpectedValue value;
    value.written = source_.substr(words_[k].begin, key.end - words_[k].begin);
    // Quotes make the difference: `loc "Menu.title"` is the key `Menu.title`, while `loc
    // Menu.title` is the member of that path.
    if (key.quoted) {
      value.kind = ExpectedValue::Kind::LocKey;
      value.text = key.text;
    } else if (std::optional<MemberPath> path = toMember(key.text)) {
      value.kind = ExpectedValue::Kind::LocMember;
      value.member = std::move(*path);
    } else {
      fail(usage + ", got '" + cutForMessage(key.text) + "'");
    }
    return value;
  }

  // `file_` and `line_` serve the error messages; `source_` and `words_` are filled by split and
  // must stay in step, as the words hold offsets into the source.
  std::string file_;
  int line_;
  std::string source_;
  std::vector<Word> words_;
};

}  // namespace

std::optional<SessionLine> parseSessionLine(const std::string& file, int line, const std::string& text) {
  return LineParser(file, line).parse(text);
}

// The list feeds the suggestions, while command() compares names itself, so a new command has to
// be added in both places.
const std::vector<std::string>& sessionCommandNames() {
  static const std::vector<std::string> names = {"wait", "frames", "show", "move", "hide",  "qr",
                                                 "tap",  "toggle", "key",  "click", "expect", "dump"};
  return names;
}

std::string quotedSessionWord(const std::string& text) {
  std::string word = "\"";
  for (char c : text) {
    // Escapes exactly what readQuoted resolves: `a"b` becomes `"a\"b"`. A newline must be escaped
    // because it would end the session line.
    if (c == '"' || c == '\\') {
      word += '\\';
      word += c;
    } else if (c == '\n') {
      word += "\\n";
    } else {
      word += c;
    }
  }
  return word + "\"";
}

}  // namespace ll::sim
