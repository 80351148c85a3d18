// The browser build's site in Debian's Chromium, driven by Playwright: the site served on
// localhost (camera access and the service worker need a secure origin), the synthetic clip as
// the camera through Chromium's fake capture device. No browser is ever downloaded.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { findChromium } = require('../browser/browser.js');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png' };

// Serves `dir` until closed, and each folder of `also` under its path ({ '/bench/': folder });
// `offline()` makes every later request fail, as a cut network would.
async function serve(dir, also = {}) {
  let online = true;
  const server = http.createServer((request, response) => {
    if (!online) return request.socket.destroy();
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let base = dir;
    const prefix = Object.keys(also).find((p) => name.startsWith(p));
    if (prefix) [base, name] = [also[prefix], name.slice(prefix.length - 1)];
    const file = path.join(base, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(path.resolve(base)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://localhost:${server.address().port}/`,
    offline: () => (online = false),
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The JPEG frames of an MJPG AVI, one after another: the file format of Chromium's fake camera.
function aviToMjpeg(avi, out) {
  const bytes = fs.readFileSync(avi);
  const frames = [];
  for (let i = bytes.indexOf(Buffer.from([0xff, 0xd8, 0xff])); i >= 0; ) {
    const end = bytes.indexOf(Buffer.from([0xff, 0xd9]), i);
    if (end < 0) break;
    frames.push(bytes.subarray(i, end + 2));
    i = bytes.indexOf(Buffer.from([0xff, 0xd8, 0xff]), end + 2);
  }
  if (frames.length === 0) throw new Error(avi + ': holds no JPEG frames');
  fs.writeFileSync(out, Buffer.concat(frames));
  return frames.length;
}

// The scenario's clip as a fake camera file, written once into `dir`, with its items' true
// corners in every frame beside it (SCENARIO.csv: frame,item,view,tl_x,tl_y,...,bl_y).
function clip(scenario, dir) {
  const mjpeg = path.join(dir, scenario + '.mjpeg');
  if (!fs.existsSync(mjpeg)) {
    const avi = path.join(dir, scenario + '.avi');
    execFileSync(process.env.LL_SYNTH_VIDEO, ['--scenario', scenario, '--out', avi, '--corners', path.join(dir, scenario + '.csv')]);
    aviToMjpeg(avi, mjpeg + '.partial');
    fs.renameSync(mjpeg + '.partial', mjpeg);
  }
  return mjpeg;
}

// A fresh Chromium with its own profile, the site open: the clip as its camera, or with
// `camera: null` no camera at all; `allowCamera: false` refuses the page the camera; `width`,
// `height` and `pixelRatio` are the screen's; `init` runs in the page before its own scripts.
async function openSite(site, { camera, allowCamera = true, width = 640, height = 480, pixelRatio = 1, init } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'll-web-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (allowCamera) args.push('--use-fake-ui-for-media-stream');
  if (camera !== null) args.push('--use-fake-device-for-media-stream');
  if (camera) args.push('--use-file-for-fake-video-capture=' + camera);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, viewport: { width, height }, deviceScaleFactor: pixelRatio, args,
  });
  if (init) await context.addInitScript(init);
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  const requests = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  context.on('request', (request) => requests.push(request.url()));
  await page.goto(site.url);
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, page, errors, requests, close };
}

// Runs the session line `line` on the page every 200 ms until it holds (the application runs on
// between tries); fails with the last reply's message after `timeout` ms.
async function waitHolds(page, line, timeout = 30000) {
  for (const end = Date.now() + timeout; ; ) {
    const reply = await page.evaluate((l) => window.ledgerlens.run(l), line);
    if (reply.ok) return;
    if (Date.now() > end) throw new Error(`${line} never held: ${reply.message}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// A folder of the test file `testFile`'s own, made if missing: the tests run side by side.
function workFolder(testFile) {
  const base = process.env.LL_WEB_WORK || fs.mkdtempSync(path.join(os.tmpdir(), 'll-web-clip-'));
  const dir = path.join(base, path.basename(testFile, '.test.js'));
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

module.exports = { serve, clip, openSite, waitHolds, workFolder };
