#pragma once
// The small printed caption that names each field of a printed item.

#include <string>

#include "content/card_layout.h"

namespace ll::camera {

// The English caption of the area tagged `tag` in `layout`; an unknown tag prints as itself.
std::string fieldCaption(const content::ItemLayout& layout, const std::string& tag);

}  // namespace ll::camera
