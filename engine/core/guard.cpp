#include "engine/core/guard.h"

#include <string>

#include "engine/core/object.h"

namespace ll {

std::string describeOwner(const Object* owner) { return owner ? owner->debugName() : "callback"; }

void logEscaped(Log& log, std::string_view where, std::exception_ptr error) {
  std::string message = "Exception in ";
  message += where;
  message += ": ";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message += e.what();
  } catch (...) {
    message += "unknown exception";
  }
  log.error(message);
}

}  // namespace ll
