// The application's WebAssembly module as a page starts it: the module with its wasm, the printed
// faces put in (the kit's references), and pixels copied into its heap for one call. The page and
// the browser build's benchmark both start it here.

const here = (name) => new URL(name, import.meta.url);

// `printErr` takes the module's messages to standard error.
export async function loadModule({ printErr = (text) => console.warn(text) } = {}) {
  const wasmBinary = await (await fetch(here('ledgerlens.wasm'))).arrayBuffer();
  const { default: createLedgerlens } = await import('./ledgerlens.mjs');
  return createLedgerlens({ wasmBinary, print: () => {}, printErr });
}

// Copies RGBA pixels into the module's memory for one call of `use(address)`.
export function withPixels(module, rgba, use) {
  const address = module._malloc(rgba.length);
  try {
    module.HEAPU8.set(rgba, address);
    return use(address);
  } finally {
    module._free(address);
  }
}

// The module's Faces holding the face of every item of the painter's kit (faces/kit.json): the App
// is made with them, and they must be kept while it runs.
export async function loadFaces(module) {
  const faces = new module.Faces();
  const kit = await (await fetch(here('faces/kit.json'))).json();
  for (const { name } of kit.items) {
    const bitmap = await createImageBitmap(await (await fetch(here(`faces/${name}.png`))).blob());
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    withPixels(module, pixels, (address) => faces.put(name, address, bitmap.width, bitmap.height));
  }
  return faces;
}
