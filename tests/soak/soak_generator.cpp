#include "tests/soak/soak_generator.h"

#include <cstdio>

#include "content/kit_items.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace ll::soak {

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Random::uniform(double low, double high) {
  return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::vector<std::string> hostileQrTexts() {
  using namespace std::string_literals;
  return {
      ""s,
      "x"s,
      "\0"s,
      "\xff"s,
      "\n"s,
      "T-01\0T-02"s,
      "LEVEL-1\0"s,
      "\0\0\0\0"s,
      "\xc3\x28"s,              // a broken two-byte sequence
      "\xe2\x82"s,              // a sequence cut short
      "\xf0\x28\x8c\xbc"s,      // a bad continuation
      "\xed\xa0\x80"s,          // an encoded surrogate
      "\xc0\xaf"s,              // an overlong slash
      "\xf8\x88\x80\x80\x80"s,  // five bytes
      "line one\nline two"s,
      "\r\n"s,
      "T-01\r"s,
      "LEVEL-2\n"s,
      "a\rb"s,
      "\x1b[2J\x1b[H"s,         // clear the screen
      "\x1b]0;title\x07"s,      // set the window title
      "\x1b[31mred\x1b[0m"s,
      "\x9b" "31m"s,            // an 8-bit CSI
      "\x7f\x08\x08\x08"s,      // delete and backspaces
      " T-01"s,
      "T-01 "s,
      "t-01"s,
      "\xd0\xa2-01"s,           // a Cyrillic T
      "LEVEL-1LEVEL-1"s,
      std::string(255, 'A'),
      std::string(4096, 'T'),
      std::string(65535, '\n'),
      std::string(65536, 'A'),
  };
}

std::string randomHostileText(Random& random) {
  // Lengths spread over every scale: 1, 2-15, 16-255, ..., up to 64 KiB.
  const std::size_t bounds[] = {1, 2, 16, 256, 4096, 65537};
  const std::size_t scale = random.below(5);
  const std::size_t length = bounds[scale] + random.below(bounds[scale + 1] - bounds[scale]);
  std::string text(length, '\0');
  for (char& c : text) c = static_cast<char>(random.below(256));
  return text;
}

namespace {

std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

}  // namespace


namespace {

bool isPressable(const SceneObject& node, bool toggle) {
  if (!node.activeInHierarchy()) return false;
  if (toggle) {
    const Toggle* control = node.getComponent<Toggle>();
    return control && control->isActiveAndEnabled() && control->interactable;
  }
  const Button* control = node.getComponent<Button>();
  return control && control->isActiveAndEnabled() && control->interactable;
}

}  // namespace

SessionGenerator::SessionGenerator(std::uint64_t seed) : random_(seed) {}

void SessionGenerator::count(const std::string& kind) {
  for (auto& [name, n] : counts_) {
    if (name == kind) {
      ++n;
      return;
    }
  }
  counts_.emplace_back(kind, 1);
}

std::string SessionGenerator::pose() {
  // In front of the camera, near enough to be read, sometimes turned.
  std::string text = " " + number(random_.uniform(-0.15, 0.15)) + " " + number(random_.uniform(-0.1, 0.1)) + " " +
                     number(random_.uniform(0.15, 0.6));
  if (random_.chance(0.3)) {
    for (int i = 0; i < 3; ++i) text += " " + number(random_.uniform(-180, 180));
  }
  return text;
}

std::string SessionGenerator::show(const std::string& target) {
  return "show " + target + (random_.chance(0.7) ? pose() : "");
}

std::string SessionGenerator::wait() {
  const double p = random_.uniform(0, 1);
  if (p < 0.45) {
    count("frames");
    return "frames " + std::to_string(1 + random_.below(5));
  }
  count("wait");
  if (p < 0.8) return "wait " + number(random_.uniform(0.1, 1));
  if (p < 0.96) return "wait " + number(random_.uniform(1, 3));
  return "wait " + number(random_.uniform(3, 8));
}

std::string SessionGenerator::qr() {
  const double p = random_.uniform(0, 1);
  if (p < 0.6) {
    // Right: the focused item's own code most of the time, another item's otherwise.
    std::vector<std::string> codes;
    std::string focusCode;
    for (const content::KitItem& item : content::kitItems()) {
      if (item.qrText.empty()) continue;
      codes.push_back(item.qrText);
      if (item.name == focus_) focusCode = item.qrText;
    }
    count("qr right");
    return "qr " + quoted(!focusCode.empty() && random_.chance(0.7) ? focusCode : random_.pick(codes));
  }
  if (p < 0.8) {
    static const std::vector<std::string> unknown = {"T-07", "T-99", "C-03", "LEVEL-4", "LEVEL-0", "Page-1",
                                                     "Level-1", "hello", "T-0", "12345", "https://example.org/T-01"};
    count("qr unknown");
    return "qr " + quoted(random_.pick(unknown));
  }
  count("qr hostile");
  static const std::vector<std::string> hostile = hostileQrTexts();
  return "qr " + quoted(random_.chance(0.5) ? random_.pick(hostile) : randomHostileText(random_));
}

std::string SessionGenerator::control(const SceneCatalogue& catalogue, bool toggle, Scope scope) {
  // A control a user could press now (on screen and interactable) in the scope; failing that, or
  // at random, any control at all, tracked or not, active or not, which must do nothing.
  std::vector<const Control*> pressable;
  std::vector<const Control*> all;
  for (const Control& c : catalogue.controls()) {
    const SceneObject* node = c.node.get();
    if (c.toggle != toggle || !node) continue;
    all.push_back(&c);
    if (scope == Scope::Anything || !isPressable(*node, toggle)) continue;
    const std::string target = catalogue.targetOf(*node);
    if ((scope == Scope::Focus && target == focus_) || (scope == Scope::Screen && target.empty()) ||
        (scope == Scope::FocusOrScreen && (target.empty() || target == focus_))) {
      pressable.push_back(&c);
    }
  }
  for (int attempt = 0; attempt < 8 && !all.empty(); ++attempt) {
    const bool now = !pressable.empty() && random_.chance(0.9);
    const Control& chosen = now ? leastPressed(pressable) : *all[random_.below(all.size())];
    if (std::optional<std::string> selector = catalogue.selectorFor(chosen)) {
      ++pressed_[chosen.node.get()->path()];
      count(toggle ? "toggle" : "tap");
      if (toggle) return "toggle " + *selector + (random_.chance(0.5) ? " on" : " off");
      return "tap " + *selector;
    }
  }
  return wait();
}

const Control& SessionGenerator::leastPressed(const std::vector<const Control*>& from) {
  // Weighted towards what has been pressed least, so that the one control a level waits for
  // (among many pressed over and over) comes up soon enough to move it on.
  std::vector<double> weights;
  double total = 0;
  for (const Control* c : from) {
    auto it = pressed_.find(c->node.get()->path());
    weights.push_back(1.0 / (1.0 + (it == pressed_.end() ? 0 : it->second)));
    total += weights.back();
  }
  double at = random_.uniform(0, total);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (at < weights[i]) return *from[i];
    at -= weights[i];
  }
  return *from.back();
}

std::string SessionGenerator::codeOf(const std::string& target) const {
  const content::KitItem* item = content::findKitItem(target);
  return item ? item->qrText : std::string();
}

void SessionGenerator::startEpisode(const SceneCatalogue& catalogue) {
  // A stretch of the session about one item. Played, the item stays in view while its controls
  // are pressed as a user would; otherwise anything goes, the item only more often than the rest.
  focus_ = random_.pick(catalogue.targets());
  playing_ = random_.chance(0.6);
  untilNextEpisode_ = playing_ ? 40 + static_cast<long>(random_.below(300)) : 20 + static_cast<long>(random_.below(200));
  if (!playing_) return;
  count("episode played");
  queued_.push_back(show(focus_));
  queued_.push_back("wait " + number(random_.uniform(0.25, 0.6)));
  if (const std::string code = codeOf(focus_); !code.empty()) {
    queued_.push_back("qr " + quoted(code));
    queued_.push_back("frames 2");
  }
}

std::string SessionGenerator::played(const SceneCatalogue& catalogue) {
  const double p = random_.uniform(0, 100);
  if (p < 48) return control(catalogue, false, Scope::Focus);
  if (p < 56) return control(catalogue, false, Scope::Screen);
  if (p < 60) return control(catalogue, true, Scope::FocusOrScreen);
  if (p < 84) {
    count("wait");
    return random_.chance(0.4) ? "frames " + std::to_string(1 + random_.below(5))
                               : "wait " + number(random_.uniform(0.1, 2.0));
  }
  if (p < 88) {
    count("move");
    return "move " + focus_ + pose();
  }
  if (p < 91) {
    count("qr right");
    const std::string code = codeOf(focus_);
    return "qr " + quoted(code.empty() ? "T-01" : code);
  }
  if (p < 93) return qr();
  if (p < 96) {
    // Another item comes and goes meanwhile; the focus stays.
    std::string other = random_.pick(catalogue.targets());
    if (other == focus_) return wait();
    const bool showIt = random_.chance(0.5);
    count(showIt ? "show" : "hide");
    return showIt ? show(other) : "hide " + other;
  }
  if (p < 98) {
    // A drop-out of the focus shorter than its follower's delay: nothing may change.
    count("drop-out short");
    queued_.push_back("frames " + std::to_string(1 + random_.below(5)));
    queued_.push_back("show " + focus_);
    return "hide " + focus_;
  }
  return control(catalogue, false, Scope::Anything);
}

std::string SessionGenerator::anything(const SceneCatalogue& catalogue) {
  const std::vector<std::string>& targets = catalogue.targets();
  const std::string& target = random_.chance(0.6) ? focus_ : random_.pick(targets);
  const double p = random_.uniform(0, 100);
  if (p < 12) {
    count("show");
    return show(target);
  }
  if (p < 19) {
    count("move");
    return "move " + target + pose();
  }
  if (p < 25) {
    count("hide");
    return "hide " + target;
  }
  if (p < 31) {
    // A drop-out: shorter than a card's 0.2 s (and a board's 0.4 s) changes nothing; longer loses it.
    const bool shortOne = random_.chance(0.5);
    count(shortOne ? "drop-out short" : "drop-out long");
    queued_.push_back(shortOne ? "frames " + std::to_string(1 + random_.below(5))
                               : "wait " + number(random_.uniform(0.25, 2.5)));
    queued_.push_back("show " + target);
    return "hide " + target;
  }
  if (p < 45) return qr();
  if (p < 70) return control(catalogue, false, random_.chance(0.8) ? Scope::FocusOrScreen : Scope::Anything);
  if (p < 74) return control(catalogue, true, random_.chance(0.8) ? Scope::FocusOrScreen : Scope::Anything);
  return wait();
}

std::string SessionGenerator::next(const SceneCatalogue& catalogue) {
  if (queued_.empty() && (untilNextEpisode_-- <= 0 || focus_.empty())) startEpisode(catalogue);
  if (!queued_.empty()) {
    std::string line = std::move(queued_.front());
    queued_.pop_front();
    return line;
  }
  return playing_ ? played(catalogue) : anything(catalogue);
}

}  // namespace ll::soak
