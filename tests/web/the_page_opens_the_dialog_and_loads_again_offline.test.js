'use strict';
// On the still-card clip: a tap on T-03's Coins1 field opens the card dialog and the language
// language panel's toggle switches it to Russian; after that first visit the page loads again with the network cut.

const test = require('node:test');
const assert = require('node:assert');
const { serve, clip, openSite, waitHolds, workFolder } = require('./site.js');

const site = process.env.LL_WEB_SITE;
const work = workFolder(__filename);

async function expectHolds(page, line) {
  const reply = await page.evaluate((l) => window.ledgerlens.run(l), line);
  assert.deepStrictEqual(reply, { ok: true, message: '' }, line);
}

test('a tap opens the card dialog, the toggle switches it to Russian, and the page works offline', { timeout: 180000 }, async () => {
  const server = await serve(site);
  const browser = await openSite(server, { camera: clip('still-card', work) });
  try {
    const { page } = browser;
    await page.evaluate(() => window.ledgerlens.ready);
    await waitHolds(page, 'expect shown T-03', 60000);
    await expectHolds(page, 'tap T-03:Coins1');
    await waitHolds(page, 'expect CardInfoDialog.isOpened true', 30000);
    await expectHolds(page, 'expect CardInfoDialog.txtInfo.text loc CardInfoDialog.coins');
    await expectHolds(page, 'tap Localization.openBtn');
    await waitHolds(page, 'expect Localization.langToggle.active true', 30000);
    await expectHolds(page, 'wait 0.6');  // the panel slides in
    await expectHolds(page, 'toggle Localization.langToggle off');
    await waitHolds(page, 'expect language Russian', 30000);
    await expectHolds(page, 'expect CardInfoDialog.txtInfo.text loc CardInfoDialog.coins');

    // The service worker has cached the site once it controls the page.
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
      null, { timeout: 30000 });
    server.offline();
    await page.reload();
    await page.evaluate(() => window.ledgerlens.ready);
    await page.waitForFunction(() => window.ledgerlens.frames() > 5, null, { timeout: 60000 });
    assert.deepStrictEqual(browser.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
