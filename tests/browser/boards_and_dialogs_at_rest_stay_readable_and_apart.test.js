'use strict';
// Each board, message and dialog of the demo, at the moment it shows the most texts at rest: no
// text is drawn under 10 px and no two texts on the screen cover each other. A text is at rest when
// it is drawn where and as large as in the frame before (not opening, closing or moving).
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo } = require('./demo_page.js');

test('boards and dialogs at their busiest moment have no text under 10 px and none over another', async () => {
  const { page, errors, close } = await openDemo();
  try {
    const { groups, faults } = await page.evaluate(() => {
      const view = window.ledgerlensView;
      const onScreen = (t) => t.alpha >= 0.5 && t.w > 4 && t.h > 4 && t.x + t.w > 0 && t.y + t.h > 0 && t.x < 1280 && t.y < 720;
      const key = (t) => `${t.group} ${t.node} ${t.text}`;
      const same = (a, b) => Math.abs(a.size - b.size) < 0.05 && ['x', 'y', 'w', 'h'].every((k) => Math.abs(a.ink[k] - b.ink[k]) < 0.5);
      const resting = [];  // per frame, the texts at rest
      let before = new Map();
      for (let i = 0; i < view.frameCount(); ++i) {
        view.seekFrame(i);
        const now = view.drawnTexts().filter(onScreen);
        resting.push(now.filter((t) => before.has(key(t)) && same(before.get(key(t)), t)));
        before = new Map(now.map((t) => [key(t), t]));
      }
      const busiest = new Map();  // group -> [frame, how many of its texts rest there]
      resting.forEach((texts, i) => {
        const count = new Map();
        for (const t of texts) count.set(t.group, (count.get(t.group) || 0) + 1);
        for (const [g, n] of count) if (!busiest.has(g) || n > busiest.get(g)[1]) busiest.set(g, [i, n]);
      });
      const faults = new Set();
      for (const [, [i]] of busiest) {
        const texts = resting[i];
        for (const t of texts) if (t.size < 10 - 1e-6) faults.add(`frame ${i}: "${t.text}" at ${t.size.toFixed(1)} px`);
        for (let a = 0; a < texts.length; ++a) {
          for (let b = a + 1; b < texts.length; ++b) {
            const A = texts[a].ink, B = texts[b].ink;
            const across = Math.min(A.x + A.w, B.x + B.w) - Math.max(A.x, B.x);
            const down = Math.min(A.y + A.h, B.y + B.h) - Math.max(A.y, B.y);
            if (across > 1 && down > 1) faults.add(`frame ${i}: "${texts[a].text}" and "${texts[b].text}" overlap`);
          }
        }
      }
      return { groups: [...busiest.entries()].map(([g, [i, n]]) => `${g} at ${i}: ${n}`), faults: [...faults] };
    });
    for (const shown of ['Level-1/', 'Level-2/', 'Level-3/', 'Card Dialog', 'Page Dialog']) {
      assert.ok(groups.some((g) => g.startsWith(shown)), `nothing of ${shown} was at rest: ${groups.join('; ')}`);
    }
    assert.deepEqual(faults, []);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
