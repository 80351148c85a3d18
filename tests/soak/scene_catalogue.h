#pragma once
// What a randomized session can aim at in the running scene: the printed items the kit knows, and
// every button and toggle with a session selector that names it. Controls come and go (the ghost
// card copies a card's areas; the used-card pictures move into the card found last), so the
// catalogue is refreshed from the live scene and each selector is checked when it is written.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/ref.h"

namespace ll::soak {

struct Control {
  Ref<SceneObject> node;
  bool toggle = false;  // a toggle; otherwise a button
};

class SceneCatalogue {
 public:
  explicit SceneCatalogue(Application& app) : app_(app) {}

  // Rescans the scene when objects were created or destroyed since the last scan.
  void refresh();
  // The kit's target names, in scene order.
  const std::vector<std::string>& targets() const { return targets_; }
  const std::vector<Control>& controls() const { return controls_; }
  // A selector (as a session word, quoted when needed) that names this control's node now, or
  // nothing when no selector reaches it.
  std::optional<std::string> selectorFor(const Control& control) const;
  // The printed item whose content holds the node now; empty for the rest of the scene.
  std::string targetOf(const SceneObject& node) const;
  // Controls found with no selector that reaches them, at the last scan (for the report).
  std::vector<std::string> unreachable() const;

 private:
  void scan();
  void scanMemberSelectors();
  bool resolvesTo(const std::string& selectorText, const SceneObject& node, bool toggle) const;

  Application& app_;
  std::size_t scannedLiveCount_ = 0;
  bool scanned_ = false;
  std::vector<std::string> targets_;
  std::vector<Control> controls_;
  std::vector<std::pair<std::string, Ref<SceneObject>>> contents_;  // each item's content
  std::map<const SceneObject*, std::string> memberSelectors_;  // at the last scan
};

// `text` quoted as one session word: every byte as it is but for \" \\ and \n (the word of a
// `qr` line, which keeps a hostile text exactly).
std::string quoted(const std::string& text);
// The text as one session word: bare when it can be, else quoted.
std::string sessionWord(const std::string& text);

}  // namespace ll::soak
