'use strict';
// The browser build's application frame in headless Chromium, with and without WebAssembly SIMD
// in one run: the synthetic still-card clip (one item) and table clip (four items) as the camera,
// each site's module fed the same frames; the milliseconds of app.frame() (tracking, the scene,
// the QR crops handed to the page) once the items are tracked, and the time from the camera's
// start to the first tracked frame (still-card shows its card from frame 15, half a second in);
// and each site's download size, gzipped. Builds: scripts/web.sh and scripts/web.sh --no-simd.
//   NODE_PATH=build/default/tests/browser/npm/node_modules \
//   LL_SYNTH_VIDEO=build/default/tests/camera/ll_synth_video node bench/web/frame_time.js

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, clip, openSite } = require('../../tests/web/site.js');

const root = path.resolve(__dirname, '../..');
const frames = Number(process.env.LL_BENCH_FRAMES || 150);

function gzippedSize(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) total += zlib.gzipSync(fs.readFileSync(path.join(entry.parentPath || entry.path, entry.name)), { level: 9 }).length;
  }
  return total;
}

// Runs in a page of the site's origin that starts nothing (its manifest): its own module instance, the faces, the fake camera, `count` timed frames.
async function timeFrames([count, want]) {
  const wasmBinary = await (await fetch('/ledgerlens.wasm')).arrayBuffer();
  const { default: create } = await import('/ledgerlens.mjs');
  const m = await create({ wasmBinary, print: () => {}, printErr: () => {} });
  const withPixels = (rgba, use) => {
    const at = m._malloc(rgba.length);
    try {
      m.HEAPU8.set(rgba, at);
      return use(at);
    } finally {
      m._free(at);
    }
  };
  for (const name of await (await fetch('/faces/faces.json')).json()) {
    const bitmap = await createImageBitmap(await (await fetch(`/faces/${name}.png`)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    withPixels(c.getImageData(0, 0, bitmap.width, bitmap.height).data, (at) => m.putFace(name, at, bitmap.width, bitmap.height));
  }
  const app = new m.App('/content');
  const video = document.createElement('video');
  video.muted = true;
  video.srcObject = await navigator.mediaDevices.getUserMedia({ video: true });
  await video.play();
  const started = performance.now();
  let firstTracked = null;
  const grab = new OffscreenCanvas(video.videoWidth, video.videoHeight).getContext('2d', { willReadFrequently: true });
  const next = () => new Promise((resolve) => video.requestVideoFrameCallback(resolve));
  const samples = [];
  let trackedFrames = 0;
  for (let warm = 0; samples.length < count; ) {
    await next();
    grab.drawImage(video, 0, 0);
    const pixels = grab.getImageData(0, 0, video.videoWidth, video.videoHeight).data;
    const start = performance.now();
    withPixels(pixels, (at) => app.frame(at, video.videoWidth, video.videoHeight));
    const ms = performance.now() - start;
    const count = app.tracked().length;
    const tracked = count >= want;
    if (count > 0 && firstTracked === null) firstTracked = performance.now() - started;
    if (!tracked && samples.length === 0 && warm++ < 600) continue;  // until the items are found
    samples.push(ms);
    trackedFrames += tracked ? 1 : 0;
  }
  samples.sort((a, b) => a - b);
  return {
    mean: samples.reduce((a, b) => a + b, 0) / samples.length,
    median: samples[Math.floor(samples.length / 2)],
    p90: samples[Math.floor(samples.length * 0.9)],
    tracked: trackedFrames / samples.length,
    firstTracked,
  };
}

async function measure(site, camera, want) {
  const server = await serve(site);
  const browser = await openSite({ url: server.url + 'manifest.json' }, { camera });
  try {
    return await browser.page.evaluate(timeFrames, [frames, want]);
  } finally {
    await browser.close();
    await server.close();
  }
}

(async () => {
  const work = path.join(root, 'build/web/bench');
  fs.mkdirSync(work, { recursive: true });
  const rows = [];
  for (const [scenario, want] of [['still-card', 1], ['table', 4]]) {
    const camera = clip(scenario, work);
    for (const [name, dir] of [['SIMD', 'build/web/site'], ['no SIMD', 'build/web/site-no-simd']]) {
      const site = path.join(root, dir);
      if (!fs.existsSync(path.join(site, 'index.html'))) {
        console.log(`${name}: ${dir} is not built (scripts/web.sh${name === 'SIMD' ? '' : ' --no-simd'})`);
        continue;
      }
      rows.push({ scenario, want, name, size: gzippedSize(site), ...(await measure(site, camera, want)) });
    }
  }
  console.log('clip        items  site       gzipped   ms/frame mean  median  p90    frames with all  first tracked after');
  for (const r of rows) {
    console.log(`${r.scenario.padEnd(11)} ${String(r.want).padStart(5)}  ${r.name.padEnd(10)} ${(r.size / 1048576).toFixed(2).padStart(5)} MB  ` +
      `${r.mean.toFixed(2).padStart(8)}  ${r.median.toFixed(2).padStart(6)}  ${r.p90.toFixed(2).padStart(6)}  ` +
      `${(100 * r.tracked).toFixed(0).padStart(6)}%          ${(r.firstTracked / 1000).toFixed(2)} s`);
  }
  for (const scenario of ['still-card', 'table']) {
    const [simd, plain] = ['SIMD', 'no SIMD'].map((n) => rows.find((r) => r.scenario === scenario && r.name === n));
    if (simd && plain) console.log(`${scenario}: no SIMD / SIMD ${(plain.mean / simd.mean).toFixed(2)}`);
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
