#pragma once

#include <stdexcept>
#include <string>

namespace ll {

// Thrown when code uses a handle whose object was destroyed or never set. The engine's guard
// logs it like any other escaping exception; it is never undefined behaviour.
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ll
