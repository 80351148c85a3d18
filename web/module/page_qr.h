#pragma once
// QR codes read by the page (the browser's BarcodeDetector, or its stand-in): the page reads
// asynchronously, so a text arrives a frame or a few after the image it was read from.

#include <string>

namespace ll::web {

// A text the page read; the QR reader's next call gives it (an empty text is dropped).
void putQrText(const std::string& text);

}  // namespace ll::web
