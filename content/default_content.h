#pragma once
// The default content: the files an author can edit (deck, localization sheet) and the scenes
// built from them. Scene list: 0 the loading scene, 1 the main scene.

#include <memory>
#include <string>
#include <vector>

#include "tracking/card.h"

namespace ll {
class AnimatorLibrary;
class Application;
class ComponentTypes;
class LocalizationTable;
}  // namespace ll

namespace ll::content {

constexpr int kLoadingScene = 0;
constexpr int kMainScene = 1;

struct ContentFiles {
  std::string dir;
  std::vector<std::shared_ptr<const Card>> deck;
  std::shared_ptr<LocalizationTable> sheet;
  std::shared_ptr<const AnimatorLibrary> animators;
  std::vector<std::string> inputFiles;  // every file read, so that no output may replace one
};

// Reads deck.csv, localization.csv and animators/*.anim from `dir`. A file that cannot be read or
// is malformed throws (CsvError, AnimatorFileError) with the file, the line and the reason;
// nothing starts on bad content.
ContentFiles loadContentFiles(const std::string& dir);

// Sets up the application on this content: scene list, localization table, component types.
void installContent(Application& app, const ContentFiles& files);

// Every component type the content uses, by name.
void registerComponentTypes(ComponentTypes& types);

// Static state of the application's components back to a fresh process start.
void resetStaticState();

}  // namespace ll::content
