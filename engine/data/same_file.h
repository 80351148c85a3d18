#pragma once
// Whether an output would overwrite an input, decided by the files themselves (device and inode)
// rather than by their names, so that "s1.session", "./s1.session" and a hard link all match.

#include <string>
#include <vector>

namespace ll {

// True when both paths name the same file. A path that does not exist yet matches another only
// when both resolve to the same place.
bool isSameFile(const std::string& a, const std::string& b);

// Throws FileError naming the first output that is the same file as an input, or as another
// output. An empty name is an output not asked for and is skipped. Does nothing when every output
// is distinct.
void refuseOutputsOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

}  // namespace ll
