'use strict';
// One page holds every session under tests/sessions, each chosen from the session list: every
// frame of every one of them draws without an error.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSessions } = require('./demo_page.js');

test('every session of the test suite plays back in one page, every frame drawn without error', async () => {
  const { page, errors, requests, close } = await openSessions();
  try {
    const names = await page.evaluate(() => window.ledgerlensView.sessions);
    assert.ok(names.length >= 10, `only ${names.length} sessions on the page`);
    assert.ok(await page.locator('#session-choice').isVisible(), 'no session list to choose from');
    for (let i = 0; i < names.length; ++i) {
      await page.locator('#session').selectOption(String(i));
      assert.equal(await page.locator('#session-name').textContent(), names[i]);
      const frames = await page.evaluate(() => {
        const view = window.ledgerlensView;
        for (let f = 0; f < view.frameCount(); ++f) view.seekFrame(f);
        return view.frameCount();
      });
      assert.ok(frames > 1, `${names[i]} recorded ${frames} frames`);
      assert.deepEqual(errors, [], `drawing ${names[i]}`);
    }
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
