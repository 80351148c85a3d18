'use strict';
// Play, pause, speed and single steps move through the frames as a viewer expects; the
// timeline's markers are the session's lines and take the page to them.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo } = require('./demo_page.js');

const frame = (page) => page.evaluate(() => window.ledgerlensView.frame());

async function playFor(page, speed, ms) {
  await page.locator('#speed').selectOption(String(speed));
  const from = await frame(page);
  await page.locator('#play').click();
  await page.waitForTimeout(ms);
  await page.locator('#play').click();
  assert.equal(await page.evaluate(() => window.ledgerlensView.playing()), false);
  return (await frame(page)) - from;
}

test('play runs at the chosen speed, pause holds, a step moves one frame', async () => {
  const { page, errors, close } = await openDemo();
  try {
    // 30 frames a second of session time: at 4x a second of playing passes about 120 frames, at
    // 0.25x about 8. Headless timing is loose, so the bounds are wide but do not overlap.
    const fast = await playFor(page, 4, 1000);
    assert.ok(fast >= 50 && fast <= 200, `4x played ${fast} frames in a second`);
    const slow = await playFor(page, 0.25, 1000);
    assert.ok(slow >= 1 && slow <= 20, `0.25x played ${slow} frames in a second`);

    const held = await frame(page);
    await page.waitForTimeout(300);
    assert.equal(await frame(page), held, 'a paused page moved on');
    await page.locator('#step').click();
    assert.equal(await frame(page), held + 1);
    await page.locator('#step-back').click();
    await page.locator('#step-back').click();
    assert.equal(await frame(page), held - 1);
    await page.keyboard.press('ArrowRight');
    assert.equal(await frame(page), held);
  } finally {
    await close();
  }
  assert.deepEqual(errors, []);
});

test('each session line is a marker on the timeline that jumps to its time', async () => {
  const { page, errors, close } = await openDemo();
  try {
    const commands = await page.locator('#log .line.cmd').count();
    const markers = page.locator('#markers .marker');
    assert.equal(await markers.count(), commands);
    const marker = markers.nth(Math.floor(commands / 2));
    const title = await marker.getAttribute('title');
    const time = Number(title.split(' ')[0]);
    await marker.dispatchEvent('click');
    const now = await page.evaluate(() => window.ledgerlensView.time());
    assert.ok(Math.abs(now - time) < 0.05, `the marker at ${time} s took the page to ${now} s`);
  } finally {
    await close();
  }
  assert.deepEqual(errors, []);
});
