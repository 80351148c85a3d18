'use strict';
// On the still-card clip, with the screen as large as the camera image (so that the page shows it
// uncropped): a touch on T-03's printed Coins1 field opens the card dialog, which the page keeps
// inside the screen though the card is close enough under the camera to put it above the frame;
// touches on the drawn language button and toggle switch the dialog to Russian.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { serve, clip, openSite, waitHolds, workFolder } = require('./site.js');

const site = process.env.LL_WEB_SITE;
const work = workFolder(__filename);
const WIDTH = 640, HEIGHT = 480;  // the synthetic clips' frame

async function run(page, line) {
  return page.evaluate((l) => window.ledgerlens.run(l), line);
}

// The centre of a printed field on the screen: its millimetres on the item carried through the
// tracked corners (the clip's card faces the camera, so the corners' bilinear blend is exact).
function fieldCentre(item, field, corners) {
  const [, x, y, w, h] = item.areas.find(([tag]) => tag === field);
  const u = (x + w / 2) / item.size[0], v = (y + h / 2) / item.size[1];
  const [tl, tr, br, bl] = corners;
  const top = [tl[0] + (tr[0] - tl[0]) * u, tl[1] + (tr[1] - tl[1]) * u];
  const bottom = [bl[0] + (br[0] - bl[0]) * u, bl[1] + (br[1] - bl[1]) * u];
  return [top[0] + (bottom[0] - top[0]) * v, top[1] + (bottom[1] - top[1]) * v];
}

// Touches the centre of the drawn control of node `name`.
async function touchControl(page, name) {
  const controls = (await page.evaluate(() => window.ledgerlens.drawn().controls)).filter((c) => c.node === name);
  assert.ok(controls.length > 0, `the page drew no control ${name}`);
  const corners = controls[controls.length - 1].corners;
  const x = corners.reduce((sum, c) => sum + c[0], 0) / 4, y = corners.reduce((sum, c) => sum + c[1], 0) / 4;
  await page.mouse.click(x, y);
}

test('touches press the controls drawn and tap the printed fields, and the dialog stays on the screen', { timeout: 180000 }, async () => {
  const server = await serve(site);
  const browser = await openSite(server, { camera: clip('still-card', work), width: WIDTH, height: HEIGHT });
  try {
    const { page } = browser;
    await page.evaluate(() => window.ledgerlens.ready);
    await waitHolds(page, 'expect shown T-03', 60000);
    const kit = JSON.parse(fs.readFileSync(path.join(site, 'faces', 'kit.json'), 'utf8'));
    const card = kit.items.find((item) => item.name === 'T-03');
    const tracked = (await page.evaluate(() => window.ledgerlens.tracked())).find((t) => t.item === 'T-03');
    await page.mouse.click(...fieldCentre(card, 'Coins1', tracked.corners));
    await waitHolds(page, 'expect CardInfoDialog.isOpened true');
    await waitHolds(page, 'expect CardInfoDialog.txtInfo.text loc CardInfoDialog.coins');

    // Once the dialog has grown, all its words are drawn inside the screen, none too small to read.
    await run(page, 'wait 1');
    await page.waitForFunction(() => window.ledgerlens.drawn().texts.some((t) => t.node === 'Text' && t.alpha > 0.9));
    const texts = (await page.evaluate(() => window.ledgerlens.drawn().texts)).filter((t) => t.group.startsWith('Card Dialog Anchor/'));
    assert.ok(texts.some((t) => /coins/i.test(t.text)), JSON.stringify(texts));
    for (const t of texts) {
      assert.ok(t.ink.x >= 0 && t.ink.y >= 0 && t.ink.x + t.ink.w <= WIDTH && t.ink.y + t.ink.h <= HEIGHT, `"${t.text}" is drawn at ${JSON.stringify(t.ink)}`);
      assert.ok(t.size >= 10, `"${t.text}" is drawn at ${t.size.toFixed(1)} px`);
    }

    await touchControl(page, 'OpenButton');
    await waitHolds(page, 'expect Localization.langToggle.active true');
    await run(page, 'wait 0.6');  // the panel slides in
    await touchControl(page, 'LanguageToggle');
    await waitHolds(page, 'expect language Russian');
    await waitHolds(page, 'expect CardInfoDialog.txtInfo.text loc CardInfoDialog.coins');
    assert.deepStrictEqual(browser.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
