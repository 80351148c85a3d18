'use strict';
// A frame of the demo is written as a picture under the build folder; the printed card in it
// carries a QR code that a real reader decodes to the card's QR text.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const { openDemo, jumpToCommand, artifact } = require('./demo_page.js');

test('the frame with the card dialog open is written as a screenshot', async () => {
  const { page, errors, close } = await openDemo({ deviceScaleFactor: 3 });
  try {
    await jumpToCommand(page, 'expect CardInfoDialog.isOpened true');
    const file = artifact('card_dialog.png');
    await page.locator('#screen').screenshot({ path: file });
    const png = fs.readFileSync(file);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.ok(png.length > 50_000, `the screenshot is only ${png.length} bytes`);

    const decoded = execFileSync('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', file]).toString();
    const codes = decoded.trim().split('\n').filter(Boolean);
    assert.ok(codes.length >= 1, 'no QR code was read from the frame');
    assert.deepEqual([...new Set(codes)], ['T-03']);
  } finally {
    await close();
  }
  assert.deepEqual(errors, []);
});
