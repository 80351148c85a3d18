'use strict';
// Each condition that stops the page gives a message saying what to do, never a blank page.

const test = require('node:test');
const assert = require('node:assert');
const { serve, openSite } = require('./site.js');

const site = process.env.LL_WEB_SITE;

async function problemShown(options) {
  const server = await serve(site);
  const browser = await openSite(server, options);
  try {
    await browser.page.waitForSelector('#problem:not([hidden])', { timeout: 60000 });
    return await browser.page.textContent('#problem');
  } finally {
    await browser.close();
    await server.close();
  }
}

const cases = [
  { name: 'a refused camera permission', options: { allowCamera: false }, message: /permission was refused/ },
  { name: 'no camera', options: { camera: null }, message: /No camera was found/ },
];

for (const { name, options, message } of cases) {
  test(`the page names ${name}`, { timeout: 90000 }, async () => {
    assert.match(await problemShown(options), message);
  });
}

// What the browser lacks or does, put in place before the page's scripts run.
const changed = [
  { name: 'a browser without WebAssembly', change: () => delete window.WebAssembly, message: /cannot run WebAssembly/ },
  {
    name: 'a browser without camera access',
    change: () => Object.defineProperty(navigator, 'mediaDevices', { value: undefined }),
    message: /no camera access/,
  },
  {
    // The fake camera never stops by itself: its track is ended a moment after frames flow.
    name: 'a camera that stops mid-run',
    change: () => {
      const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      navigator.mediaDevices.getUserMedia = async (constraints) => {
        const stream = await open(constraints);
        setTimeout(() => {
          for (const track of stream.getVideoTracks()) {
            track.stop();
            track.dispatchEvent(new Event('ended'));
          }
        }, 3000);
        return stream;
      };
    },
    message: /camera stopped/,
  },
];

for (const { name, change, message } of changed) {
  test(`the page names ${name}`, { timeout: 90000 }, async () => {
    const server = await serve(site);
    const browser = await openSite(server, {});
    try {
      await browser.context.addInitScript(change);
      await browser.page.reload();
      await browser.page.waitForSelector('#problem:not([hidden])', { timeout: 60000 });
      assert.match(await browser.page.textContent('#problem'), message);
    } finally {
      await browser.close();
      await server.close();
    }
  });
}

// The back key closes the application at once: Escape says so on the page; the back gesture,
// caught by the page's own history entry, goes on out of the page once it has closed it.
test('the back key closes the application, and the back gesture then leaves the page', { timeout: 90000 }, async () => {
  const server = await serve(site);
  const escape = await openSite(server, {});
  try {
    await escape.page.evaluate(() => window.ledgerlens.ready);
    await escape.page.keyboard.press('Escape');
    await escape.page.waitForSelector('#problem:not([hidden])', { timeout: 30000 });
    assert.match(await escape.page.textContent('#problem'), /has closed/);
    const frames = await escape.page.evaluate(() => window.ledgerlens.frames());
    await escape.page.waitForTimeout(500);
    assert.strictEqual(await escape.page.evaluate(() => window.ledgerlens.frames()), frames, 'frames ran on after it closed');
  } finally {
    await escape.close();
  }
  const gesture = await openSite(server, {});
  try {
    await gesture.page.evaluate(() => window.ledgerlens.ready);
    await gesture.page.goBack();
    await gesture.page.waitForURL('about:blank', { timeout: 30000 });
  } finally {
    await gesture.close();
    await server.close();
  }
});
