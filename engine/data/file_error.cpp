/*
 * Builds the exception text for file failures and words errno values.
 */
#include "engine/data/file_error.h"

#include <system_error>
#include <utility>

namespace ll {

// The base joins both strings before the members move from them.
FileError::FileError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}

std::string systemReason(int error, const char* fallback) {
  return error != 0 ? std::generic_category().message(error) : std::string(fallback);
}

}  // namespace ll
