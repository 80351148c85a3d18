#pragma once
// Whether a member's value is what a session expects.

#include <string>

#include "engine/component/value.h"
#include "session/session_script.h"

namespace ll::sim {

// `localized` is the localization table's text for loc values (ignored otherwise).
bool matchesExpected(const Value& actual, const ExpectedValue& expected, const std::string& localized);

}  // namespace ll::sim
