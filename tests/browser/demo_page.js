// What the browser tests share: the demo session's page, its transcript and the texts of the
// localization sheet, so that a test names a moment by its session line and a text by its key.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { openPage } = require('./browser.js');

const demoPage = process.env.LL_DEMO_PAGE;
const artifacts = process.env.LL_ARTIFACTS || path.join(__dirname, 'artifacts');
const contentDir = process.env.LL_CONTENT_DIR || path.join(__dirname, '..', '..', 'content');

// The sheet's row for `key`: {English, Russian}. The sheet is standard CSV with quoting.
function localized(key) {
  const text = fs.readFileSync(path.join(contentDir, 'localization.csv'), 'utf8');
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; }
    else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') ++i;
      row.push(field); rows.push(row); row = []; field = '';
    } else field += c;
  }
  if (field || row.length) { row.push(field); rows.push(row); }
  const header = rows[0];
  const found = rows.find((r) => r[0] === key);
  if (!found) throw new Error(`no key ${key} in the localization sheet`);
  return Object.fromEntries(header.slice(1).map((language, i) => [language, found[i + 1]]));
}

function openRecorded(file, options) {
  if (!file || !fs.existsSync(file)) throw new Error(`no page at ${file}: run the tests through ctest`);
  return openPage(file, options);
}
const openDemo = (options) => openRecorded(demoPage, options);
// One page holding every session under tests/sessions.
const openSessions = (options) => openRecorded(process.env.LL_SESSIONS_PAGE, options);

// Clicks the transcript's line for this session command, as a user jumping to it would.
async function jumpToCommand(page, command) {
  const line = page.locator('#log .line.cmd', { hasText: command }).first();
  await line.scrollIntoViewIfNeeded();
  await line.click();
}

// The scene's texts drawn now, at least half opaque and on the screen.
async function textsOnScreen(page) {
  const texts = await page.evaluate(() => window.ledgerlensView.drawnTexts());
  return texts.filter((t) => t.alpha >= 0.5 && t.w > 4 && t.h > 4 && t.x + t.w > 0 && t.y + t.h > 0 && t.x < 1280 && t.y < 720);
}

function artifact(name) {
  fs.mkdirSync(artifacts, { recursive: true });
  return path.join(artifacts, name);
}

module.exports = { openDemo, openSessions, localized, jumpToCommand, textsOnScreen, artifact };
