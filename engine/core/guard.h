#pragma once
// The guard around every hook, event handler, routine step and tween callback: an exception
// that escapes is written to the log as an error naming where it came from, and the caller
// (the frame) goes on.

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace ll {

class Object;

// "what failed" for the log: the component's type and its object's path, or the object's path.
std::string describeOwner(const Object* owner);

void logEscaped(Log& log, std::string_view where, std::exception_ptr error);
// What an escaping exception says: its what(), or "unknown exception".
std::string exceptionText(std::exception_ptr error);

// Runs `body`; an escaping exception is logged to `log` as coming from `owner`. The owner's name
// is built only when something escapes: this runs around every hook of every frame.
template <class F>
void guardedFor(Log& log, const Object* owner, F&& body) {
  try {
    body();
  } catch (...) {
    logEscaped(log, describeOwner(owner), std::current_exception());
  }
}

// Runs `body`; an escaping exception is logged to `log` as coming from `where`.
template <class F>
void guarded(Log& log, std::string_view where, F&& body) {
  try {
    body();
  } catch (...) {
    logEscaped(log, where, std::current_exception());
  }
}

}  // namespace ll
