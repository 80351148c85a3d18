/*
 * Turns a filesystem type into a phrase with its article, ready to follow "is" in a refusal
 * message.
 */
#include "engine/data/file_kind.h"

namespace ll {

std::string fileKindName(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular: return "a file";
    case file_type::directory: return "a directory";
    case file_type::symlink: return "a symbolic link";
    case file_type::block: return "a block device";
    case file_type::character: return "a character device";
    case file_type::fifo: return "a FIFO";
    case file_type::socket: return "a socket";
    case file_type::not_found: return "missing";
    // These two, and a type with no case here, leave the switch for the general wording.
    case file_type::none:
    case file_type::unknown: break;
  }
  return "not a plain file";
}

}  // namespace ll
