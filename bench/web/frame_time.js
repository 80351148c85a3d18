'use strict';
// The browser build's application frame against the desktop's, on the same clip in one run.
//
//   cmake --build --preset default --target bench_web        # builds what it needs, then runs
//
// For each synthetic clip, still-card (T-03, one item) and table (four items), the desktop's
// ll_native_frames plays the clip's first frames through the module's own application built
// natively, and writes the frames it decoded; headless Chromium then feeds the
// very same pixels to the site's module, one App.frame() each, with the page's QR reader attached.
// The first LL_BENCH_WARM frames (30: the card comes into view at frame 15) are not counted; the
// next LL_BENCH_FRAMES (150) are. Printed: the milliseconds of a frame on each side (the browser's
// once with the QR reads the frame offered the page, which the desktop makes within its frame, and
// once of App.frame() alone), the ratios wasm over native (target at most 2.5), the share of the
// frames with every item tracked on each side, the site's download gzipped (target at most 6 MB),
// and on the page itself, its camera the still-card clip, the time from the camera starting to the
// first item tracked (target within 3 s; the clip shows its card from 0.5 s). Each site built is
// measured: scripts/web.sh (SIMD) and scripts/web.sh --no-simd. LL_BENCH_ROUNDS (3) rounds, each
// side in turn, give medians and ranges. Without the cmake target:
//   NODE_PATH=build/default/tests/browser/npm/node_modules node bench/web/frame_time.js
// with LL_SYNTH_VIDEO and LL_NATIVE_FRAMES naming the tools when not under build/default.

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
process.env.LL_SYNTH_VIDEO ||= path.join(root, 'build/default/tests/camera/ll_synth_video');
const nativeFrames = process.env.LL_NATIVE_FRAMES || path.join(root, 'build/default/bench/ll_native_frames');
const { serve, clip, openSite } = require('../../tests/web/site.js');

const warm = Number(process.env.LL_BENCH_WARM || 30);
const frames = Number(process.env.LL_BENCH_FRAMES || 150);
const rounds = Number(process.env.LL_BENCH_ROUNDS || 3);
const sites = [['SIMD', 'build/web/site', 'scripts/web.sh'], ['no SIMD', 'build/web/site-no-simd', 'scripts/web.sh --no-simd']];

function gzippedSize(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) total += zlib.gzipSync(fs.readFileSync(path.join(entry.parentPath || entry.path, entry.name)), { level: 9 }).length;
  }
  return total;
}

// Mean and 90th percentile of the counted frames' milliseconds, and the share of them with `want`
// items tracked.
function summary(ms, tracked, want) {
  const counted = ms.slice(warm);
  const sorted = [...counted].sort((a, b) => a - b);
  return {
    mean: counted.reduce((a, b) => a + b, 0) / counted.length,
    p90: sorted[Math.floor(sorted.length * 0.9)],
    tracked: tracked.slice(warm).filter((n) => n >= want).length / counted.length,
  };
}

// Runs in a page of the site's origin that starts nothing (its manifest): a module instance of its
// own with the faces and the page's QR reader, fed the frames of `url` (RGBA, one after another) as
// they arrive. Each frame's App.frame() is timed, and with it the reads of the QR images it handed
// the reader, waited for before the next frame, so that every image offered is read as the desktop
// reads each one.
async function timeFrames({ url, width, height }) {
  const { loadModule, loadFaces } = await import('/module.js');
  const m = await loadModule({ printErr: () => {} });
  const faces = await loadFaces(m);
  // The reads the page's reader starts, whichever detector it takes.
  let reading = null;
  const { BarcodeDetector: standIn } = await import('/vendor/barcode-detector/ponyfill.js');
  for (const Detector of [standIn, window.BarcodeDetector].filter(Boolean)) {
    const detect = Detector.prototype.detect;
    Detector.prototype.detect = function (image) {
      return (reading = detect.call(this, image));
    };
  }
  const { createQrReader } = await import('/qr.js');
  const app = new m.App('/content', faces);
  const readQr = await createQrReader((text) => app.putQrText(text));
  m.onQrImage = (grey, w, h, stride) => readQr(grey, w, h, stride);

  const size = width * height * 4;
  const pixels = new Uint8Array(size);
  const at = m._malloc(size);
  const ms = [], withQr = [], tracked = [], read = [];
  let filled = 0;
  const reader = (await fetch(url)).body.getReader();
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
    for (let offset = 0; offset < chunk.value.length; ) {
      const n = Math.min(size - filled, chunk.value.length - offset);
      pixels.set(chunk.value.subarray(offset, offset + n), filled);
      filled += n;
      offset += n;
      if (filled < size) continue;
      filled = 0;
      m.HEAPU8.set(pixels, at);  // HEAPU8 is taken afresh each frame: the heap may have grown
      reading = null;
      const start = performance.now();
      app.frame(at, width, height);
      const framed = performance.now();
      if (reading) await reading.catch(() => {});
      const end = performance.now();
      ms.push(framed - start);
      withQr.push(end - start);
      app.takeFrames();  // as the page takes the recorded frames to paint them
      tracked.push(app.tracked().length);
      read.push(reading ? 1 : 0);
    }
  }
  m._free(at);
  return { ms, withQr, tracked, read };
}

// The page as a user opens it, the clip as its camera: from getUserMedia's stream to the first
// frame with an item tracked, in milliseconds and in application frames.
async function firstTracked(site, camera) {
  const server = await serve(site);
  const init = () => {
    const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = async (constraints) => {
      const stream = await open(constraints);
      window.llCameraStarted = performance.now();
      return stream;
    };
  };
  const browser = await openSite(server, { camera, init });
  try {
    await browser.page.evaluate(() => window.ledgerlens.ready);
    return await browser.page.evaluate(() => new Promise((resolve) => {
      const look = () => {
        if (window.ledgerlens.tracked().length) resolve({ ms: performance.now() - window.llCameraStarted, frames: window.ledgerlens.frames() });
        else requestAnimationFrame(look);
      };
      look();
    }));
  } finally {
    await browser.close();
    await server.close();
  }
}

async function measure(site, rgba, width, height) {
  const server = await serve(site, { '/bench/': path.dirname(rgba) });
  const browser = await openSite({ url: server.url + 'manifest.json' }, { camera: undefined });
  try {
    return await browser.page.evaluate(timeFrames, { url: '/bench/' + path.basename(rgba), width, height });
  } finally {
    await browser.close();
    await server.close();
  }
}

const fixed = (x, digits = 2, width = 6) => x.toFixed(digits).padStart(width);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// The median of the rounds, and their range.
const spread = (xs, digits = 2) => `${median(xs).toFixed(digits)} (${xs.map((x) => x.toFixed(digits)).sort((a, b) => a - b).filter((x, i, all) => i === 0 || i === all.length - 1).join('-')})`;

(async () => {
  const work = path.join(root, 'build/web/bench');
  fs.mkdirSync(work, { recursive: true });
  const built = sites.filter(([name, dir, command]) => {
    if (fs.existsSync(path.join(root, dir, 'index.html'))) return true;
    console.log(`${name}: ${dir} is not built (${command})`);
    return false;
  });
  // Each round times the desktop, then each site, one after another, so that the ratios pair runs
  // made minutes apart at most: single runs on a shared machine vary by a third.
  const rows = [];
  for (const [scenario, want] of [['still-card', 1], ['table', 4]]) {
    clip(scenario, work);
    const rgba = path.join(work, scenario + '.rgba');
    const sides = new Map([['native', []], ...built.map(([name]) => [`wasm, ${name}`, []])]);
    try {
      for (let round = 0; round < rounds; ++round) {
        const native = JSON.parse(execFileSync(nativeFrames, ['--video', path.join(work, scenario + '.avi'), '--frames', String(warm + frames),
          ...(round === 0 ? ['--rgba-out', rgba] : [])], { maxBuffer: 1 << 24 }));
        const desk = summary(native.ms, native.tracked, want);
        sides.get('native').push(desk);
        for (const [name, dir] of built) {
          const wasm = await measure(path.join(root, dir), rgba, native.width, native.height);
          const whole = summary(wasm.withQr, wasm.tracked, want);
          const frameOnly = summary(wasm.ms, wasm.tracked, want).mean;
          sides.get(`wasm, ${name}`).push({ ...whole, frameOnly, ratio: whole.mean / desk.mean, frameRatio: frameOnly / desk.mean,
            reads: wasm.read.slice(warm).reduce((a, b) => a + b, 0) });
        }
      }
    } finally {
      fs.rmSync(rgba, { force: true });
    }
    rows.push({ scenario, want, sides });
  }

  console.log(`frames ${warm}-${warm + frames - 1} of each clip, the same pixels on both sides, ${rounds} rounds: medians (ranges)`);
  console.log('ms a frame, QR reads included; the tracker follows in one frame and searches in the next, so the mean, not the median');
  for (const { scenario, want, sides } of rows) {
    console.log(`${scenario}, ${want} item${want > 1 ? 's' : ''}:`);
    for (const [side, runs] of sides) {
      let line = `  ${side.padEnd(14)} mean ${spread(runs.map((r) => r.mean))}  p90 ${fixed(median(runs.map((r) => r.p90)))}` +
        `  all tracked ${fixed(100 * Math.min(...runs.map((r) => r.tracked)), 0, 3)}%`;
      if (side !== 'native') {
        line += `  wasm / native ${spread(runs.map((r) => r.ratio))}; App.frame() alone ${fixed(median(runs.map((r) => r.frameOnly)))} ms,` +
          ` ${spread(runs.map((r) => r.frameRatio))}; ${median(runs.map((r) => r.reads))} QR images read`;
      }
      console.log(line);
    }
  }
  console.log('target: wasm / native at most 2.50');
  for (const [name, dir] of built) {
    const site = path.join(root, dir);
    const firsts = [];
    for (let round = 0; round < rounds; ++round) firsts.push(await firstTracked(site, clip('still-card', work)));
    console.log(`${name}: site ${(gzippedSize(site) / 1e6).toFixed(2)} MB gzipped (target at most 6 MB); first item tracked ` +
      `${spread(firsts.map((f) => f.ms / 1000))} s after the camera started, at application frame ${spread(firsts.map((f) => f.frames), 0)}` +
      ' (target within 3 s; the clip shows its card from 0.5 s)');
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
