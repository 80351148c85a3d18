'use strict';
// The synthetic still-card clip as the page's camera: T-03 comes into view at the clip's frame 15,
// and again each time the camera's loop of the clip starts over; the page tracks it within 5
// application frames of its first frame in full view, as the tracker's figure tests count it on the
// desktop, and not before it first comes into view. Each camera frame the page runs is placed in the
// clip by its timestamp (the fake camera gives frame N at N/30 s, looping); the clip's true corners
// (its CSV) say whether T-03 is in full view there. Frames are counted, never milliseconds.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { serve, clip, openSite, workFolder } = require('./site.js');

const site = process.env.LL_WEB_SITE;
const work = workFolder(__filename);

const framesToFind = 5;
const clipFrames = 240;  // still-card: 8 s at 30 frames a second, the camera's loop
const clipRate = 30;

// Records, for each camera frame the page hands the application, where in the clip it lies and
// whether T-03 is tracked after it: the page asks for each frame with requestVideoFrameCallback,
// whose metadata carries the frame's timestamp.
function recordFrames() {
  window.llFrames = [];
  const request = HTMLVideoElement.prototype.requestVideoFrameCallback;
  HTMLVideoElement.prototype.requestVideoFrameCallback = function (callback) {
    return request.call(this, (now, metadata) => {
      const before = window.ledgerlens ? window.ledgerlens.frames() : 0;
      callback(now, metadata);
      if (!window.ledgerlens || window.ledgerlens.frames() === before) return;  // no application frame ran
      window.llFrames.push({ mediaTime: metadata.mediaTime, t03: window.ledgerlens.tracked().some((t) => t.item === 'T-03') });
    });
  };
}

// For each time T-03 comes into full view in `frames` (application frames in order, each with its
// clip frame) after the page had lost it (or had never tracked it), the application frames from
// its first frame in full view to its first tracked one, and the camera frames the clip ran
// meanwhile; and the clip frames before it first came into view in which it was tracked.
function findings(frames, fullView) {
  const entries = [];
  const early = [];
  let since = null;  // the frame it came into full view, while it is not yet found
  frames.forEach((frame, index) => {
    const full = fullView.has(frame.clipFrame);
    const previous = frames[index - 1];
    if (entries.length === 0 && since === null && !full && frame.t03) early.push(frame.clipFrame);
    if (full && (!previous || !fullView.has(previous.clipFrame)) && !(previous && previous.t03)) since = index;
    if (since !== null && full && frame.t03) {
      entries.push({ clipFrame: frames[since].clipFrame, frames: index - since, cameraFrames: frame.clipFrame - frames[since].clipFrame });
      since = null;
    }
  });
  return { entries, early };
}

test('the page finds T-03 within five frames of it coming into view', { timeout: 150000 }, async () => {
  const camera = clip('still-card', work);
  const fullView = new Set(fs.readFileSync(path.join(work, 'still-card.csv'), 'utf8').trim().split('\n').slice(1)
    .map((row) => row.split(',')).filter((cells) => cells[1] === 'T-03' && cells[2] === 'full').map((cells) => Number(cells[0])));
  assert.ok(fullView.has(15) && !fullView.has(14), 'the clip shows T-03 from its frame 15');

  const server = await serve(site);
  const browser = await openSite(server, { camera, init: recordFrames });
  try {
    const { page } = browser;
    await page.evaluate(() => window.ledgerlens.ready);
    // The first pass of the clip and the start of the second, where the card is gone and comes back.
    await page.waitForFunction(([last, rate]) => window.llFrames.length > 0 && window.llFrames.at(-1).mediaTime * rate > last,
      [clipFrames + 60, clipRate], { timeout: 60000, polling: 200 });
    const recorded = await page.evaluate(() => window.llFrames);
    const frames = recorded.map((f) => ({ ...f, clipFrame: Math.round(f.mediaTime * clipRate) % clipFrames }));
    const { entries, early } = findings(frames, fullView);
    const seen = JSON.stringify(entries);
    console.log(`figure: T-03 found ${seen} (application frames from full view, threshold ${framesToFind})`);
    assert.deepStrictEqual(early, [], 'T-03 tracked in clip frames before it came into view');
    assert.ok(entries.length >= 2, `T-03 found at its first coming into view and after the clip looped: ${seen}`);
    for (const entry of entries) assert.ok(entry.frames <= framesToFind, seen);
    assert.deepStrictEqual(browser.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
