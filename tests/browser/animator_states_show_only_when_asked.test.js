'use strict';
// The animators' state tags would cover the scene's own labels: the page draws them only while
// the viewer ticks "animator states".
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo } = require('./demo_page.js');

test('animator states are tagged only while the box is ticked', async () => {
  const { page, errors, close } = await openDemo();
  try {
    // A frame in the middle of the demo, where characters stand on a board.
    const statesAt = () => page.evaluate(() => {
      const view = window.ledgerlensView;
      let most = 0;
      for (let i = 0; i < view.frameCount(); i += 25) {
        view.seekFrame(i);
        most = Math.max(most, view.drawnStates().length);
      }
      return most;
    });
    assert.equal(await page.locator('#states').isChecked(), false);
    assert.equal(await statesAt(), 0, 'state tags drawn without being asked for');
    await page.locator('#states').check();
    assert.ok((await statesAt()) > 0, 'no state tag drawn with the box ticked');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
