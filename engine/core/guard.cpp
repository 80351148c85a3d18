/*
 * Builds the error line for an exception that escaped a guarded call, from the place it came from
 * and its own message.
 */
#include "engine/core/guard.h"

#include <string>

#include "engine/core/object.h"

namespace ll {

std::string describeOwner(const Object* owner) { return owner ? owner->debugName() : "callback"; }

std::string exceptionText(std::exception_ptr error) {
  try {
    // Rethrowing lets the catch clauses sort the exception by type; `error` must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void logEscaped(Log& log, std::string_view where, std::exception_ptr error) {
  std::string message = "Exception in ";
  message += where;
  message += ": ";
  message += exceptionText(error);
  log.error(message);
}

}  // namespace ll
