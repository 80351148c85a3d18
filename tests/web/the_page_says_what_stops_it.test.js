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

test('the page names a browser without WebAssembly', { timeout: 90000 }, async () => {
  const server = await serve(site);
  const browser = await openSite(server, { camera: null });
  try {
    await browser.context.addInitScript(() => {
      delete window.WebAssembly;
    });
    await browser.page.reload();
    await browser.page.waitForSelector('#problem:not([hidden])', { timeout: 60000 });
    assert.match(await browser.page.textContent('#problem'), /cannot run WebAssembly/);
  } finally {
    await browser.close();
    await server.close();
  }
});
