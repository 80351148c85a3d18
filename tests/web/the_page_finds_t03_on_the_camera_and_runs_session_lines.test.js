'use strict';
// The synthetic still-card clip as the page's camera: T-03 is tracked with its corners in camera
// pixels, the native log's lines appear, and session lines run against the live application.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { serve, clip, openSite, workFolder } = require('./site.js');

const site = process.env.LL_WEB_SITE;
const work = workFolder(__filename);

test('the page finds T-03 on the camera, reads its code and runs session lines', { timeout: 150000 }, async () => {
  const server = await serve(site);
  const browser = await openSite(server, { camera: clip('still-card', work) });
  try {
    const { page } = browser;
    await page.evaluate(() => window.ledgerlens.ready);
    await page.waitForFunction(() => window.ledgerlens.tracked().some((t) => t.item === 'T-03'), null, { timeout: 60000 });
    const tracked = await page.evaluate(() => window.ledgerlens.tracked());
    const card = tracked.find((t) => t.item === 'T-03');
    assert.strictEqual(card.corners.length, 4);
    // The card stands at the clip's centre, 400 px tall: its top-left corner left of and above the
    // bottom-right one.
    assert.ok(card.corners[0][0] < card.corners[2][0] && card.corners[0][1] < card.corners[2][1], JSON.stringify(card));
    assert.ok(await page.evaluate(() => window.ledgerlens.frames()) > 0);

    // The card stands still from the clip's frame 15 on, so its true corners are one set: within
    // 5 px of them in at least 95% of the frames it is tracked in (the clip loops, so the card
    // also leaves and comes back).
    const truth = fs.readFileSync(path.join(work, 'still-card.csv'), 'utf8').trim().split('\n')[1].split(',').slice(3).map(Number);
    const seen = await page.evaluate(async (count) => {
      const corners = [];
      for (let last = window.ledgerlens.frames(); corners.length < count; ) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
        if (window.ledgerlens.frames() === last) continue;
        last = window.ledgerlens.frames();
        const card = window.ledgerlens.tracked().find((t) => t.item === 'T-03');
        if (card) corners.push(card.corners.flat());
      }
      return corners;
    }, 60);
    const within = seen.filter((c) => [0, 2, 4, 6].every((i) => Math.hypot(c[i] - truth[i], c[i + 1] - truth[i + 1]) <= 5)).length;
    assert.ok(within >= 0.95 * seen.length, `${within} of ${seen.length} frames within 5 px: ${JSON.stringify(seen[0])}`);
    assert.ok((await page.evaluate(() => window.ledgerlens.log())).includes('Target Found'));

    assert.deepStrictEqual(await page.evaluate(() => window.ledgerlens.run('expect shown T-03')), { ok: true, message: '' });
    const failed = await page.evaluate(() => window.ledgerlens.run('expect hidden T-03'));
    assert.strictEqual(failed.ok, false);
    assert.match(failed.message, /T-03/);
    await page.waitForFunction(() => window.ledgerlens.run('expect CardsTracker.CurrentQRCode "T-03"').ok, null,
      { timeout: 60000, polling: 500 });
    assert.deepStrictEqual(browser.errors, []);
    assert.deepStrictEqual(browser.requests.filter((url) => !url.startsWith(server.url)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});
