#pragma once
// `ledgerlens print-kit DIR`: every printed item as an image at print resolution, and the whole
// kit as a PDF of A4 sheets at true size.

#include <iosfwd>
#include <string>

#include "content/default_content.h"

namespace ll::camera {

// Writes DIR/<item>.png for every kit item and DIR/kit.pdf; creates DIR when missing. Returns the
// exit status (0 written, 2 could not write: the reason, naming the path, goes to `out`).
int printKit(const std::string& dir, const content::ContentFiles& files, std::ostream& out);
// The same with the images at `pixelsPerMm` rather than at print resolution (the PDF is drawn
// alike either way).
int printKit(const std::string& dir, const content::ContentFiles& files, std::ostream& out,
             double pixelsPerMm);

}  // namespace ll::camera
