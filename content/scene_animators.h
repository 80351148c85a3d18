#pragma once
// The animator controllers the scenes play, each with the file of animators/ it is read from, so
// that a content folder lacking one is refused at start-up naming the file to put back, rather
// than starting with a character that never moves.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ll {
class AnimatorController;
class AnimatorLibrary;
}  // namespace ll

namespace ll::content {

struct SceneAnimator {
  const char* controller;  // the name after `controller` in the file
  const char* file;        // in the content's animators/ folder
};

const std::vector<SceneAnimator>& sceneAnimators();

// Throws AnimatorFileError(folder/FILE, 0, ...) for the first controller of sceneAnimators() that
// `library` lacks.
void requireSceneAnimators(const AnimatorLibrary& library, const std::string& folder);

// The controller a scene plays; one missing from the library throws as requireSceneAnimators
// does, and a name not in sceneAnimators() throws std::logic_error (add it to the list).
std::shared_ptr<const AnimatorController> sceneAnimator(const AnimatorLibrary& library, const std::string& folder,
                                                        std::string_view name);

}  // namespace ll::content
