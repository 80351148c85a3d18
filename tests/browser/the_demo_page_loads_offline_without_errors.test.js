'use strict';
// The demo's page opens from disk and plays with nothing fetched and nothing complaining.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo } = require('./demo_page.js');

test('the demo page loads from a file with no console error and fetches nothing', async () => {
  const { page, errors, requests, close } = await openDemo();
  try {
    const frames = await page.evaluate(() => window.ledgerlensView.frameCount());
    assert.ok(frames > 300, `the demo recorded only ${frames} frames`);
    // Through the whole session once, so that every frame is drawn at least once.
    await page.evaluate(() => {
      const view = window.ledgerlensView;
      for (let i = 0; i < view.frameCount(); ++i) view.seekFrame(i);
    });
    const outside = await page.evaluate(() => document.querySelectorAll('[src], link[href]').length);
    assert.equal(outside, 0, 'the page refers to files outside itself');
    assert.deepEqual(requests, [], 'the page fetched something');
    assert.deepEqual(errors, [], 'the console reported errors');
    // It starts where the application starts: on the loading screen, with no printed item in view.
    await page.evaluate(() => window.ledgerlensView.seekFrame(0));
    assert.deepEqual(await page.evaluate(() => window.ledgerlensView.seenItems()), []);
    assert.match(await page.locator('#status').textContent(), /camera sees no printed item/);
  } finally {
    await close();
  }
});
