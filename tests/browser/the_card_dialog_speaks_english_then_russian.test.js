'use strict';
// At the demo's first language switch the card dialog is open over T-03: its explanation of the
// coins is on screen in English, and in Russian from the frame in which the switch lands.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openDemo, localized, jumpToCommand, textsOnScreen, artifact } = require('./demo_page.js');

test('the card dialog shows its text in English, then in Russian after the language switch', async () => {
  const coins = localized('Card.Coins');
  const { page, errors, close } = await openDemo();
  try {
    await jumpToCommand(page, 'toggle Localization.langToggle off');
    let texts = (await textsOnScreen(page)).map((t) => t.text);
    assert.ok(texts.includes(coins.English), `no English explanation on screen: ${JSON.stringify(texts)}`);
    assert.ok(!texts.includes(coins.Russian));
    assert.match(await page.locator('#status').textContent(), /language: English/);

    // The toggle is delivered in the next frame.
    await page.locator('#step').click();
    texts = (await textsOnScreen(page)).map((t) => t.text);
    assert.ok(texts.includes(coins.Russian), `no Russian explanation on screen: ${JSON.stringify(texts)}`);
    assert.ok(!texts.includes(coins.English));
    assert.match(await page.locator('#status').textContent(), /language: Russian/);
    await page.locator('#screen').screenshot({ path: artifact('card_dialog_in_russian.png') });
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
