'use strict';
// A text standing alone in a box of its own (the flying coin counts, say) never shrinks below a
// readable size: a longer Russian text wraps and grows past its box instead.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo } = require('./demo_page.js');

test('texts standing alone are drawn at 10 px or more once their box is that tall', async () => {
  const { page, errors, close } = await openDemo();
  try {
    const { small, russian } = await page.evaluate(() => {
      const view = window.ledgerlensView;
      const small = [];
      let russian = 0;
      for (let i = 0; i < view.frameCount(); ++i) {
        view.seekFrame(i);
        for (const t of view.drawnTexts()) {
          if (!t.alone || t.alpha < 0.5 || t.h < 10) continue;
          if (/[а-яё]/i.test(t.text)) ++russian;
          if (t.size < 10 - 1e-6) small.push(`${t.text} at frame ${i}: ${t.size.toFixed(1)} px`);
        }
      }
      return { small, russian };
    });
    assert.ok(russian > 0, 'the demo drew no Russian text alone');
    assert.deepEqual(small, []);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
