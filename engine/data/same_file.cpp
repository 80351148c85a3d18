/*
 * Compares paths as files and checks a list of outputs for clashes, stopping at the first. Two
 * existing paths are compared by the filesystem; otherwise their resolved names decide.
 */
#include "engine/data/same_file.h"

#include <filesystem>
#include <system_error>

#include "engine/data/file_error.h"

namespace ll {

namespace fs = std::filesystem;

bool isSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
  }
  // weakly_canonical resolves the part that exists and normalises the rest, so two spellings of a
  // file not yet created can match.
  const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
  if (error) return false;
  const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
  return !error && left == right;
}

void refuseOutputsOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].empty()) continue;
    for (const std::string& input : inputs) {
      if (isSameFile(outputs[i], input)) {
        throw FileError(outputs[i], "is the input " + input + "; writing it would destroy it, so name another output");
      }
    }
    // Looking only at earlier outputs compares each pair once and keeps an output from matching
    // itself.
    for (std::size_t j = 0; j < i; ++j) {
      if (isSameFile(outputs[i], outputs[j])) {
        throw FileError(outputs[i], "is also the output " + outputs[j] + "; give each output its own file");
      }
    }
  }
}

}  // namespace ll
