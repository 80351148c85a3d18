#pragma once
// Shared pieces of the engine tests: an application with a one-scene list, and Probe, a component
// that writes "<label>.<hook>" into a journal for every hook the engine calls on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/application.h"

namespace ll::test {

using Journal = std::vector<std::string>;

class Probe : public Component {
  LL_COMPONENT(Probe)

 public:
  Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  // Run right after the named hook ("created", "update", ...) is written to the journal.
  std::map<std::string, std::function<void(Probe&)>, std::less<>> actions;

  const std::string& label() const { return label_; }
  // Writes a line of the probe's own, for routines and callbacks it runs.
  void note(std::string_view what) { journal_->push_back(label_ + "." + std::string(what)); }

  void onCreated() override { hook("created"); }
  void onFirstActivated() override { hook("first"); }
  void onEnabled() override { hook("enabled"); }
  void onDisabled() override { hook("disabled"); }
  void fixedUpdate() override { hook("fixed"); }
  void update() override { hook("update"); }
  void lateUpdate() override { hook("late"); }
  void onDestroyed() override { hook("destroyed"); }

 private:
  void hook(std::string_view name) {
    note(name);
    if (auto it = actions.find(name); it != actions.end()) it->second(*this);
  }

  Journal* journal_;
  std::string label_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    app.setScenes({{"main", [](Application&) {}}});
    app.start(0);
  }

  Probe& addProbe(SceneObject& object, std::string label) {
    return object.addComponent<Probe>(journal, std::move(label));
  }
  // The journal so far, which starts empty again.
  Journal take() { return std::exchange(journal, {}); }
  // The journal lines of one hook ("update"), in order, leaving the journal as it is.
  Journal linesOf(std::string_view hook) const {
    Journal out;
    const std::string suffix = "." + std::string(hook);
    for (const auto& line : journal) {
      if (line.size() > suffix.size() && line.ends_with(suffix)) out.push_back(line);
    }
    return out;
  }

  // Error lines of the log that contain every one of `parts`.
  std::vector<std::string> errorsWith(std::initializer_list<std::string_view> parts) {
    std::vector<std::string> out;
    for (const LogLine& line : app.log().lines()) {
      if (line.level != LogLevel::Error) continue;
      if (std::all_of(parts.begin(), parts.end(),
                      [&](std::string_view p) { return line.text.find(p) != std::string::npos; })) {
        out.push_back(line.text);
      }
    }
    return out;
  }
  std::size_t errorCount() {
    return static_cast<std::size_t>(
        std::count_if(app.log().lines().begin(), app.log().lines().end(),
                      [](const LogLine& l) { return l.level == LogLevel::Error; }));
  }

  // Declared before the application: hooks run while it is torn down still write here.
  Journal journal;
  Application app;
};

}  // namespace ll::test
