'use strict';
// A phone's screen at three device pixels to the CSS pixel, held upright and held across, on the
// still-card clip: the canvas has a device pixel for each of the screen's, the language button is
// drawn in the screen's upper right corner whatever its shape, and the dialog of the close card
// is drawn inside the screen with letters no smaller than readable.

const test = require('node:test');
const assert = require('node:assert');
const { serve, clip, openSite, waitHolds, workFolder } = require('./site.js');

const site = process.env.LL_WEB_SITE;
const work = workFolder(__filename);

const bounds = (corners) => {
  const xs = corners.map((c) => c[0]), ys = corners.map((c) => c[1]);
  return { left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) };
};

for (const [held, width, height] of [['upright', 390, 844], ['across', 844, 390]]) {
  test(`held ${held}, the page fills the screen sharply and keeps the dialog and its controls on it`, { timeout: 180000 }, async () => {
    const server = await serve(site);
    const browser = await openSite(server, { camera: clip('still-card', work), width, height, pixelRatio: 3 });
    try {
      const { page } = browser;
      await page.evaluate(() => window.ledgerlens.ready);
      await waitHolds(page, 'expect shown T-03', 60000);
      const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
      assert.deepStrictEqual(canvas, [width * 3, height * 3]);

      await waitHolds(page, 'tap T-03:Coins1');
      await waitHolds(page, 'expect CardInfoDialog.isOpened true');
      await page.evaluate(() => window.ledgerlens.run('wait 1'));
      await page.waitForFunction(() => window.ledgerlens.drawn().texts.some((t) => t.group.startsWith('Card Dialog Anchor/') && t.alpha > 0.9));
      const { texts, controls } = await page.evaluate(() => window.ledgerlens.drawn());

      const button = controls.find((c) => c.node === 'OpenButton');
      assert.ok(button, 'no language button drawn');
      const at = bounds(button.corners);
      assert.ok(at.left >= 0 && at.top >= 0 && at.right <= width && at.bottom <= height, JSON.stringify(at));
      assert.ok(at.left > width / 2 && at.bottom < height / 4, `the language button is not in the upper right corner: ${JSON.stringify(at)}`);

      const dialog = texts.filter((t) => t.group.startsWith('Card Dialog Anchor/'));
      assert.ok(dialog.length > 0);
      for (const t of dialog) {
        assert.ok(t.ink.x >= 0 && t.ink.y >= 0 && t.ink.x + t.ink.w <= width && t.ink.y + t.ink.h <= height, `"${t.text}" at ${JSON.stringify(t.ink)}`);
        assert.ok(t.size >= 10, `"${t.text}" at ${t.size.toFixed(1)} px`);
      }
      assert.deepStrictEqual(browser.errors, []);
    } finally {
      await browser.close();
      await server.close();
    }
  });
}
