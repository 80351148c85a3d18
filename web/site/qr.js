// QR codes read by the browser: its own BarcodeDetector where it has one, else the barcode-detector
// package's stand-in (ZXing compiled to WebAssembly), whose wasm is served with the site. One
// image at a time: images offered while a read runs are passed over.

async function makeDetector() {
  if ('BarcodeDetector' in window) {
    const formats = await window.BarcodeDetector.getSupportedFormats();
    if (formats.includes('qr_code')) return new window.BarcodeDetector({ formats: ['qr_code'] });
  }
  const { BarcodeDetector, setZXingModuleOverrides } = await import('./vendor/barcode-detector/ponyfill.js');
  setZXingModuleOverrides({
    locateFile: (file, prefix) => (file.endsWith('.wasm') ? new URL('./vendor/zxing_reader.wasm', import.meta.url).href : prefix + file),
  });
  return new BarcodeDetector({ formats: ['qr_code'] });
}

export async function createQrReader(onText) {
  const detector = await makeDetector();
  let busy = false;
  return (grey, width, height, step) => {
    if (busy) return;
    busy = true;
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const v = grey[y * step + x];
        const i = (y * width + x) * 4;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = v;
        rgba[i + 3] = 255;
      }
    }
    detector
      .detect(new ImageData(rgba, width, height))
      .then((codes) => {
        const code = codes.find((c) => c.rawValue);
        if (code) onText(code.rawValue);
      })
      .catch(() => {})
      .finally(() => {
        busy = false;
      });
  };
}
