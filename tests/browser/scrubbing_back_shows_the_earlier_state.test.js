'use strict';
// The scrubber rebuilds any frame: back before the card came into view nothing of it is left,
// and forward again the dialog is back in the language it had then.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo, localized, jumpToCommand, textsOnScreen } = require('./demo_page.js');

test('scrubbing back shows the earlier state, and forward again the later one', async () => {
  const coins = localized('Card.Coins');
  const { page, errors, close } = await openDemo();
  try {
    await jumpToCommand(page, 'toggle Localization.langToggle off');
    await page.locator('#step').click();
    assert.ok((await textsOnScreen(page)).some((t) => t.text === coins.Russian));

    // Back to the start of the main scene, before `show T-03`.
    await page.locator('#scrubber').fill('0');
    assert.equal(await page.evaluate(() => window.ledgerlensView.frame()), 0);
    assert.deepEqual(await page.evaluate(() => window.ledgerlensView.seenItems()), []);
    const early = (await textsOnScreen(page)).map((t) => t.text);
    assert.ok(!early.includes(coins.Russian) && !early.includes(coins.English), `the dialog is still there: ${early}`);

    // Forward to the moment the dialog was first checked open: English, as it was then.
    await jumpToCommand(page, 'expect CardInfoDialog.isOpened true');
    const later = (await textsOnScreen(page)).map((t) => t.text);
    assert.ok(later.includes(coins.English), `no English explanation: ${JSON.stringify(later)}`);
    assert.deepEqual(await page.evaluate(() => window.ledgerlensView.seenItems()), ['T-03']);

    // The transcript follows: the line jumped to is the current one, and it is in view.
    const current = page.locator('#log .line.current');
    assert.match(await current.textContent(), /expect CardInfoDialog\.isOpened true/);
    const inView = await current.evaluate((row) => {
      const box = row.parentElement.getBoundingClientRect(), r = row.getBoundingClientRect();
      return r.top >= box.top && r.bottom <= box.bottom;
    });
    assert.ok(inView, 'the current log line is scrolled out of view');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
