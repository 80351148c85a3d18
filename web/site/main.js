// The page: starts the WebAssembly application, hands it the printed faces, opens the camera and
// runs one application frame per camera frame, painting what it recorded over the camera image; a
// touch presses the drawn control under it, else taps the printed field there; window.ledgerlens
// is the test interface (ready, frames(), log(), tracked(), run(line); and drawn()).

import { CameraError, startCamera } from './camera.js';
import { loadFaces, loadModule, withPixels } from './module.js';
import { problems, showProblem } from './problems.js';
import { createQrReader } from './qr.js';
import { Screen } from './screen.js';

const status = document.getElementById('status');
let app = null;
let module = null;
let screenView = null;

async function keepAwake() {
  try {
    if (navigator.wakeLock) {
      await navigator.wakeLock.request('screen');
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') navigator.wakeLock.request('screen').catch(() => {});
      });
    }
  } catch {
    // Without the lock the screen may dim; the application runs on.
  }
}

// Runs one application frame per camera frame while `afterFrame` says to go on.
function runFrames(video, screen, onFirstFrame, afterFrame) {
  const grab = new OffscreenCanvas(1, 1);
  const context = grab.getContext('2d', { willReadFrequently: true });
  let lastTime = -1;
  const step = () => {
    try {
      frame();
      if (!afterFrame()) return;
    } catch (error) {
      showProblem(problems.stopped + String(error && error.message ? error.message : error));
      return;
    }
    if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(step);
    else requestAnimationFrame(step);
  };
  const frame = () => {
    if (video.videoWidth > 0 && video.currentTime !== lastTime) {
      lastTime = video.currentTime;
      if (grab.width !== video.videoWidth || grab.height !== video.videoHeight) {
        grab.width = video.videoWidth;
        grab.height = video.videoHeight;
      }
      context.drawImage(video, 0, 0);
      const pixels = context.getImageData(0, 0, grab.width, grab.height).data;
      withPixels(module, pixels, (address) => app.frame(address, grab.width, grab.height));
      const tracked = app.tracked();
      screen.draw(video, JSON.parse(app.takeFrames()), app.lens(), tracked);
      status.textContent = tracked.length ? tracked.map((t) => t.item).join(', ') : 'Point the camera at a card';
      onFirstFrame();
    }
  };
  step();
}

async function start() {
  if (typeof WebAssembly !== 'object') throw new CameraError(problems.noWebAssembly);
  if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) throw new CameraError(problems.noCameraAccess);
  module = await loadModule();
  const faces = await loadFaces(module);
  app = new module.App('/content', faces);
  const readQr = await createQrReader((text) => app.putQrText(text));
  module.onQrImage = (grey, width, height, stride) => readQr(grey, width, height, stride);
  const video = document.createElement('video');
  await startCamera(video, document.getElementById('cameras'), () => showProblem(problems.cameraStopped));
  keepAwake();
  const canvas = document.getElementById('screen');
  const screen = new Screen(canvas, await (await fetch('faces/kit.json')).json());
  screenView = screen;
  canvas.addEventListener('pointerdown', (event) => {
    const control = screen.controlAt(event.clientX, event.clientY);
    if (control !== null) app.touchNode(control);
    else app.touch(...screen.toCamera(event.clientX, event.clientY));
  });
  // Escape, or the back gesture, is the back key. The gesture is caught with a history entry of the
  // page's own, put back while the application runs on; once the back key has closed it, the
  // gesture goes on back, out of the page, as the user meant.
  let backGesture = null;  // the frame count when the gesture pressed the key; the next frame tells
  document.addEventListener('keydown', (event) => event.key === 'Escape' && app.run('key escape'));
  history.pushState({ ledgerlens: true }, '');
  window.addEventListener('popstate', () => {
    app.run('key escape');
    backGesture = app.frames();
  });
  const afterFrame = () => {
    if (app.ended()) {
      for (const track of video.srcObject ? video.srcObject.getTracks() : []) track.stop();
      showProblem(problems.closed);
      if (backGesture !== null) history.back();
      return false;
    }
    if (backGesture !== null && app.frames() > backGesture) {
      history.pushState({ ledgerlens: true }, '');
      backGesture = null;
    }
    return true;
  };
  await new Promise((resolve) => runFrames(video, screen, resolve, afterFrame));
}

const ready = start();
ready.catch((error) => {
  showProblem(error instanceof CameraError ? error.message : problems.startFailed + String(error && error.message ? error.message : error));
});

window.ledgerlens = {
  ready: ready.then(() => undefined),
  frames: () => (app ? app.frames() : 0),
  log: () => (app ? app.log() : []),
  tracked: () => (app ? app.tracked() : []),
  // Beyond the test interface, for tests and for anyone at the console: what the last frame drew.
  drawn: () => (screenView ? screenView.drawn() : { texts: [], controls: [] }),
  run: (line) => (app ? app.run(String(line)) : { ok: false, message: 'the application has not started' }),
};

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  fetch('files.json')
    .then((r) => r.json())
    .then(() => navigator.serviceWorker.register('sw.js?v=' + (document.documentElement.dataset.version || 'dev')))
    .catch(() => {});
}
