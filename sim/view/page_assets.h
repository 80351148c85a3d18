#pragma once
// The session page's own files (sim/view/page), compiled into the command at build time.

#include <string_view>

namespace ll::sim::view {

// The file's text by its name in sim/view/page ("page.html"); empty when there is none.
std::string_view pageAsset(std::string_view name);

}  // namespace ll::sim::view
