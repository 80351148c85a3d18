#pragma once
// What kind of thing a path names, in the words a message to the user needs.

#include <filesystem>
#include <string>

namespace ll {

// "a directory", "a FIFO", "a character device", ... for anything that is not a regular file.
std::string fileKindName(std::filesystem::file_type type);

}  // namespace ll
