#pragma once
// The printed faces, drawn by the desktop build (which has the drawing library) and handed over by
// the page before the kit is made: renderItemFace gives them at the scale asked for.

#include <cstdint>
#include <string>

namespace ll::web {

// Keeps `rgba` (width * height * 4 bytes) as the face of the item `name`, drawn at any scale.
void putFace(const std::string& name, const std::uint8_t* rgba, int width, int height);

}  // namespace ll::web
