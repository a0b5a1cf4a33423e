'use strict';
// The media server as a person uses it, in Chromium: signing in, browsing folders and galleries,
// playing a selection, searching, changing a password, and the administrator's pages. One
// installation and one server serve every step; the steps run in order and build on each other.
//
//   node --test media_server.test.js   (HULM_BUILD_DIR, HULM_SOURCE_DIR: the build and the tree;
//                                       HULM_SCREENSHOTS: where the screenshots go;
//                                       HULM_README_SCREENSHOTS: where the README's pictures go;
//                                       HULM_KEEP_INSTALLATION=1: keep the run's folder)
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { Installation, sourceDir, buildDir } = require('./support/installation');
const { fillLibrary, surveyLibrary } = require('./support/library');

const chromiumPath = '/usr/bin/chromium';
const screenshots = process.env.HULM_SCREENSHOTS || path.join(buildDir, 'screenshots');
const readmeScreenshots = process.env.HULM_README_SCREENSHOTS || '';

const admin = { username: 'curator', password: `Pw${process.pid}x${Date.now() % 100000}` };
const visitor = { username: 'visitor', password: 'Walk2Gallery' };

let install;
let browser;
let tmpdir;
let library;
let adminPage;  // signed in as the administrator; the steps move it from page to page

// --- Helpers -----------------------------------------------------------------------------------

// A folder's listing page. Each name is encoded as the listing's own links do it, so that a
// folder named with "&" (the demo's "Anna & Tom's Garden Party") is not cut at its "&".
function listingUrl(relative = '') {
  const encoded = relative.split('/').map(encodeURIComponent).join('/');
  return `${install.origin}/MervaneListing.exe?${relative ? '/Media/' + encoded : ''}`;
}

// The folder a listing page shows, below the media root: the path part of its query, decoded.
function shownFolder(page) {
  const query = decodeURIComponent(new URL(page.url()).search.slice(1).split('&')[0]);
  return query.replace(/^\/Media\/?/, '');
}

function adminUrl(pageId = '') {
  return `${install.origin}/MervaneConfig.exe?${pageId ? 'PAGE=' + pageId : ''}`;
}

async function signedInPage(account) {
  const context = await browser.newContext({
    httpCredentials: { username: account.username, password: account.password },
    viewport: { width: 1024, height: 720 },
    acceptDownloads: true,
  });
  return context.newPage();
}

// Clicks (or presses Enter on) the element and waits until the page it leads to has loaded.
async function follow(locator, key) {
  const page = locator.page();
  const from = page.url();
  await Promise.all([
    page.waitForURL((url) => url.href !== from),
    key ? locator.press(key) : locator.click(),
  ]);
}

async function shot(page, name, { readme = false, fullPage = false, scale = 'device' } = {}) {
  const file = path.join(screenshots, `${name}.png`);
  await page.screenshot({ path: file, fullPage, scale });
  if (readme && readmeScreenshots) {
    fs.mkdirSync(readmeScreenshots, { recursive: true });
    fs.copyFileSync(file, path.join(readmeScreenshots, `${name}.png`));
  }
}

// The large heading of a listing page: the folder's name (or its Header from PageInfo.conf).
function heading(page) {
  return page.locator('font[size="7"] b').first();
}

async function waitForImages(page) {
  await page.waitForFunction(() => Array.from(document.images).every((img) => img.complete));
}

// The thumbnails of the gallery grid, with their loaded sizes.
async function thumbnails(page) {
  await waitForImages(page);
  return page.locator('img[src*="thumbnail" i]').evaluateAll((images) => images.map((img) => ({
    src: img.getAttribute('src'),
    naturalWidth: img.naturalWidth,
    naturalHeight: img.naturalHeight,
    width: Number(img.getAttribute('width')),
  })));
}

function basicAuth(account) {
  return 'Basic ' + Buffer.from(`${account.username}:${account.password}`).toString('base64');
}

// The status of a listing request sent with these credentials up front. (The bare challenge
// ends its header lines with a lone line feed, as browsers and media players accept; Node's
// strict parser would not.)
function statusFor(account) {
  return new Promise((resolve, reject) => {
    const request = http.get(listingUrl(), {
      headers: { Authorization: basicAuth(account) },
      insecureHTTPParser: true,
    }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('error', reject);
  });
}

// The server's store picks up a changed account file a moment after the change: waits until
// the account is accepted (each refusal takes the gate's pause).
async function waitUntilAccepted(account) {
  const deadline = Date.now() + 12000;
  let status;
  do {
    status = await statusFor(account);
    if (status === 200) return;
  } while (Date.now() < deadline);
  assert.fail(`${account.username} is still refused (${status})`);
}

// The number of gallery pages the breadcrumb offers (the links to the others and the page shown).
async function pageCount(page) {
  const links = await page.locator('a', { hasText: /^\[Page \d+\]$/ }).allTextContents();
  return new Set(links).size + 1;
}

function galleryFolder() {
  const folder = library.filter((f) => f.images.length > 0).sort((a, b) => b.images.length - a.images.length)[0];
  assert.ok(folder, 'the library has a folder of images');
  return folder;
}

function streamFolder() {
  const folder = library.find((f) => f.streams.length >= 2);
  assert.ok(folder, 'the library has a folder with two playable files');
  return folder;
}

// Feature gates: a step whose sources are not in the tree yet is skipped, naming what it waits
// for. Once they are in, the step runs and must pass.
function notYetBuilt(t, sources, what) {
  const absent = sources.filter((file) => !fs.existsSync(path.join(sourceDir, file)));
  if (absent.length === 0) return false;
  t.skip(`${what} is not in the tree yet (${absent.join(', ')})`);
  return true;
}

// --- The installation, the library, the server and the browser -----------------------------

before(async () => {
  assert.ok(fs.existsSync(chromiumPath), `${chromiumPath} is missing (Debian package chromium)`);
  fs.mkdirSync(screenshots, { recursive: true });
  // The run's own temporary folder: the browser's profile and downloads and the installation.
  tmpdir = fs.mkdtempSync(path.join(os.tmpdir(), 'hulm-browser-run-'));
  process.env.TMPDIR = tmpdir;
  browser = await chromium.launch({ executablePath: chromiumPath });
  install = await Installation.create(admin);
  process.on('exit', () => { if (install.server) install.server.kill('SIGKILL'); });
  const drawing = await browser.newPage();
  await fillLibrary(install.mediaRoot(), drawing, sourceDir);
  await drawing.close();
  library = surveyLibrary(install.mediaRoot(), {
    images: install.settings('Image'), streams: install.settings('Streaming'), omit: install.settings('Omit'),
  });
  await install.start();
});

after(async () => {
  if (browser) await browser.close();
  if (install) await install.stop();
  if (!tmpdir) return;
  if (process.env.HULM_KEEP_INSTALLATION) {
    console.log(`installation kept in ${install ? install.root : tmpdir}`);
  } else {
    fs.rmSync(tmpdir, { recursive: true, force: true });
  }
});

// --- Visitors -----------------------------------------------------------------------------------

test('a visitor without credentials is challenged; the administrator signs in', async () => {
  // A fresh context has never authenticated: the server answers the bare Basic challenge.
  const stranger = await browser.newContext();
  const page = await stranger.newPage();
  const challenge = page.waitForResponse((r) => r.url().includes('MervaneListing.exe'));
  await page.goto(listingUrl()).catch(() => {});  // Chromium gives up on the challenge
  const refused = await challenge;
  assert.equal(refused.status(), 401);
  assert.match(refused.headers()['www-authenticate'] || '', /^Basic/);
  await stranger.close();

  adminPage = await signedInPage(admin);
  const response = await adminPage.goto(listingUrl());
  assert.equal(response.status(), 200);
  await assert.doesNotReject(heading(adminPage).waitFor());
  await shot(adminPage, 'signed-in');
});

test('over https the visitor is challenged, and the administrator signs in and browses', async () => {
  const https = (url) => url.replace(install.origin, install.tlsOrigin);
  const stranger = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await stranger.newPage();
  const challenge = page.waitForResponse((r) => r.url().includes('MervaneListing.exe'));
  await page.goto(https(listingUrl())).catch(() => {});
  assert.equal((await challenge).status(), 401);
  await stranger.close();

  const context = await browser.newContext({
    httpCredentials: { username: admin.username, password: admin.password },
    ignoreHTTPSErrors: true,
  });
  const secure = await context.newPage();
  const response = await secure.goto(https(listingUrl()));
  assert.equal(response.status(), 200);
  assert.equal(await heading(secure).textContent(), 'Media');
  const album = galleryFolder();
  const first = album.relative.split('/')[0];
  await follow(secure.getByRole('link', { name: first, exact: true }).last());
  assert.equal(await heading(secure).textContent(), first);
  assert.ok(secure.url().startsWith(install.tlsOrigin), secure.url());
  await waitForImages(secure);
  assert.ok(await secure.evaluate(() => Array.from(document.images).every((img) => img.naturalWidth > 0)),
    'every picture of the page arrived over https');
  await context.close();
});

test('the media root shows its folders', async () => {
  await adminPage.goto(listingUrl());
  assert.equal(await heading(adminPage).textContent(), 'Media');
  const topFolders = library.filter((f) => f.relative && !f.relative.includes('/')).map((f) => f.name);
  assert.ok(topFolders.length > 0);
  for (const name of topFolders) {
    await assert.doesNotReject(adminPage.getByRole('link', { name, exact: true }).first().waitFor(),
      `a link to the folder ${name}`);
  }
  await waitForImages(adminPage);
  await shot(adminPage, 'folder-page', { readme: true });
});

test('a folder link leads into an album, the breadcrumb leads back', async () => {
  const album = galleryFolder();
  const steps = album.relative.split('/');
  await adminPage.goto(listingUrl());
  for (const name of steps) {
    await follow(adminPage.getByRole('link', { name, exact: true }).last());
    assert.equal(await heading(adminPage).textContent(), name);
  }
  // The breadcrumb names every ancestor; the folder itself is the last, unlinked, component.
  const parent = steps.length > 1 ? steps[steps.length - 2] : 'Media';
  await follow(adminPage.getByRole('link', { name: parent, exact: true }).first());
  assert.equal(await heading(adminPage).textContent(), parent);
  assert.ok(await adminPage.getByRole('link', { name: steps[steps.length - 1], exact: true }).count() > 0,
    'the parent lists the album again');
});

test('a gallery of more than one page: every thumbnail of every page loads', async () => {
  const album = galleryFolder();
  await adminPage.goto(listingUrl(album.relative));
  const otherPages = await pageCount(adminPage) - 1;
  assert.ok(otherPages >= 1, `the gallery of ${album.images.length} images has more than one page`);
  let seen = 0;
  for (let number = 1; number <= otherPages + 1; number++) {
    if (number > 1) {
      await follow(adminPage.locator('a', { hasText: `[Page ${number}]` }).first());
    }
    await assert.doesNotReject(adminPage.locator('b', { hasText: new RegExp(`^Page ${number}$`) }).first().waitFor());
    const shown = await thumbnails(adminPage);
    assert.ok(shown.length > 0, `page ${number} shows thumbnails`);
    for (const t of shown) assert.ok(t.naturalWidth > 0, `thumbnail ${t.src} loaded`);
    seen += shown.length;
    if (number === 1) await shot(adminPage, 'gallery-page', { readme: true });
    if (number === 2) await shot(adminPage, 'gallery-page-2');
  }
  assert.equal(seen, album.images.length, 'every image of the album appears once');
});

test('a thumbnail opens the full image', async () => {
  const album = galleryFolder();
  await adminPage.goto(listingUrl(album.relative));
  await waitForImages(adminPage);
  const [response] = await Promise.all([
    adminPage.waitForResponse((r) => r.request().resourceType() === 'document'),
    adminPage.locator('a:has(img[src*="thumbnail" i])').first().click(),
  ]);
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'] || '', /^image\//);
  const name = decodeURIComponent(new URL(response.url()).pathname.split('/').pop());
  assert.ok(album.images.includes(name), `${name} is one of the album's images`);
  const onDisk = fs.readFileSync(path.join(install.mediaRoot(), album.relative, name));
  assert.ok((await response.body()).equals(onDisk), 'the image arrives byte for byte');
  const natural = await adminPage.locator('img').first().evaluate((img) => img.naturalWidth);
  assert.ok(natural > 0);
  await shot(adminPage, 'full-image');
});

test('two ticked files play as one playlist', async () => {
  const folder = streamFolder();
  await adminPage.goto(listingUrl(folder.relative));
  const boxes = adminPage.locator('input[type="checkbox"][name="PL"]');
  assert.ok(await boxes.count() >= 2);
  await boxes.nth(0).check();
  await boxes.nth(1).check();
  const chosen = [await boxes.nth(0).getAttribute('value'), await boxes.nth(1).getAttribute('value')];
  const [response, download] = await Promise.all([
    adminPage.waitForResponse((r) => r.url().includes('/PlayList.wax')),
    adminPage.waitForEvent('download'),
    adminPage.getByRole('button', { name: 'Play Selections' }).click(),
  ]);
  assert.equal(response.status(), 200);
  assert.equal(response.headers()['content-type'], 'audio/x-ms-wax');
  const playlist = fs.readFileSync(await download.path(), 'latin1');
  const refs = [...playlist.matchAll(/<ref HREF = "([^"]*)"\/>/g)].map((m) => m[1]);
  // With authentication on, each entry names its file under a stream link signed for this user.
  const signed = /^\/ST\/[A-Za-z0-9]+\.\d+\.[0-9a-f]{64}(\/.*)$/;
  assert.deepEqual(refs.map((ref) => new URL(ref).origin), refs.map(() => `http://127.0.0.1:${install.port}`));
  assert.deepEqual(refs.map((ref) => (new URL(ref).pathname.match(signed) || [])[1]), chosen);
  // A media player then fetches each entry from the server, without the password.
  const media = await fetch(refs[0]);
  assert.equal(media.status, 200);
  const file = decodeURIComponent(new URL(refs[0]).pathname.match(signed)[1]).replace(/^\/Media\//, '');
  assert.ok(Buffer.from(await media.arrayBuffer()).equals(fs.readFileSync(path.join(install.mediaRoot(), file))));
});

test('an album shows its art and notes', async (t) => {
  // A music album rather than a photo album: its tracks are part of the picture.
  const album = library.find((f) => f.art && f.notes && f.streams.length > 0) ||
    library.find((f) => f.art && f.notes);
  if (!album) {
    t.skip('the library has no folder with both album art and notes');
    return;
  }
  await adminPage.goto(listingUrl(album.relative));
  await waitForImages(adminPage);
  const art = adminPage.locator('img[src*="artwork" i]').first();
  assert.ok(await art.evaluate((img) => img.naturalWidth) > 0, 'the album art loaded');
  const notes = fs.readFileSync(path.join(install.mediaRoot(), album.relative, 'Details.txt'), 'latin1');
  const firstLine = notes.split(/\r?\n/).find((line) => line.trim());
  assert.ok((await adminPage.locator('td').allTextContents()).some((cell) => cell.includes(firstLine.trim())),
    'the first line of the notes is shown');
  await shot(adminPage, 'album', { readme: true });
});

test('a folder named in any script shows its name as written; every page says UTF-8', async () => {
  const name = 'Café Müller – 東京';
  fs.mkdirSync(path.join(install.mediaRoot(), name), { recursive: true });
  await adminPage.goto(listingUrl());
  assert.equal(await adminPage.evaluate(() => document.characterSet), 'UTF-8');
  assert.ok(await adminPage.getByRole('link', { name, exact: true }).count() > 0,
    `the library root lists "${name}" as written`);
  await shot(adminPage, 'names-in-any-script');
  for (const url of [adminUrl(), `${install.origin}/MervaneSearch.exe?`,
    `${install.origin}/no-such-document.html`]) {
    await adminPage.goto(url);
    assert.equal(await adminPage.evaluate(() => document.characterSet), 'UTF-8', url);
  }
  fs.rmSync(path.join(install.mediaRoot(), name), { recursive: true, force: true });
});

// --- The administrator ----------------------------------------------------------------------------

test('the administrator builds the search index; a search finds a file and leads to its folder', async (t) => {
  if (notYetBuilt(t, ['search/MervaneSearch.cpp'], 'the search program')) return;
  await adminPage.goto(adminUrl());
  await follow(adminPage.getByRole('button', { name: 'Build Search Index' }));
  assert.ok(await adminPage.locator('li').count() > 0, 'the index builder lists the folders it walked');

  const folder = streamFolder();
  const target = folder.streams[0];
  const word = target.replace(/\.[^.]*$/, '').split(/[^A-Za-z0-9]+/).filter((w) => /[A-Za-z]/.test(w))
    .sort((a, b) => b.length - a.length)[0];
  await adminPage.goto(listingUrl(folder.relative));
  await follow(adminPage.locator('a:has(img[src*="SearchButton" i])'));
  await adminPage.locator('input[name="Search"]').fill(word);
  await follow(adminPage.locator('input[name="Search"]'), 'Enter');
  await shot(adminPage, 'search-results');
  // The file's row names it and the folder that holds it; the folder link leads to its listing.
  const row = adminPage.locator('tr', { hasText: target }).first();
  await assert.doesNotReject(row.waitFor(), `a result row for ${target} (searched for "${word}")`);
  await follow(row.locator('a').last());
  // The heading is not the test here: a folder's own PageInfo.conf may set it (the demo's
  // Night Drive does).
  assert.equal(shownFolder(adminPage), folder.relative);
  const shownName = target.replace(/\.[^.]*$/, '');
  assert.ok(await adminPage.getByRole('link', { name: shownName, exact: true }).count() > 0,
    `the folder lists ${shownName}`);
});

// --- Phones ---------------------------------------------------------------------------------------

// What a phone user would trip over on the page shown: sideways scrolling, text under 14 CSS px,
// links, boxes and buttons under 24 x 24 CSS px (the area a tap hits: the element and what it
// holds), pictures wider than the screen. Answers one line per fault.
function phoneFaults() {
  const faults = [];
  const width = window.innerWidth;
  if (document.documentElement.scrollWidth > width) {
    faults.push(`the page is ${document.documentElement.scrollWidth} px wide on a ${width} px screen`);
  }
  const shown = (element) => element.getClientRects().length > 0;
  const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = texts.nextNode(); node; node = texts.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest('style, script') || !shown(element)) continue;
    const size = parseFloat(getComputedStyle(element).fontSize);
    if (size < 14) faults.push(`text of ${size} px: "${node.textContent.trim().slice(0, 40)}"`);
  }
  const targets = 'a[href], button, input[type="checkbox" i], input[type="radio" i], ' +
    'input[type="submit" i], input[type="reset" i], input[type="button" i]';
  for (const target of document.querySelectorAll(targets)) {
    const rects = [target, ...target.querySelectorAll('*')].flatMap((e) => [...e.getClientRects()]);
    if (rects.length === 0) continue;
    const across = Math.max(...rects.map((r) => r.right)) - Math.min(...rects.map((r) => r.left));
    const down = Math.max(...rects.map((r) => r.bottom)) - Math.min(...rects.map((r) => r.top));
    if (across < 24 || down < 24) {
      const label = (target.textContent || target.value || target.getAttribute('href') || '').trim();
      faults.push(`${target.tagName.toLowerCase()} of ${across.toFixed(1)} x ${down.toFixed(1)} px: "${label.slice(0, 40)}"`);
    }
  }
  for (const image of document.images) {
    if (image.getBoundingClientRect().right > width + 0.5) faults.push(`picture wider than the screen: ${image.src}`);
  }
  return faults;
}

// The tops of the elements' boxes, each once: one per row they stand in.
function rowsOf(locator) {
  return locator.evaluateAll((elements) => new Set(elements.map((e) => Math.round(e.getBoundingClientRect().top))).size);
}

test('on a phone every page fits the screen, reads at 14 px and offers 24 px targets', async () => {
  // A folder of 60 pictures: five gallery pages, so that the breadcrumb carries a long row of
  // page links. It leaves the library when the step ends.
  const album = galleryFolder();
  const many = path.join(install.mediaRoot(), 'Photos', 'Sixty Pictures');
  fs.mkdirSync(many, { recursive: true });
  const picture = path.join(install.mediaRoot(), album.relative, album.images[0]);
  for (let n = 1; n <= 60; n++) fs.copyFileSync(picture, path.join(many, `Picture ${String(n).padStart(2, '0')}.jpg`));

  const artAndNotes = library.filter((f) => f.art && f.notes);
  assert.ok(artAndNotes.length > 0, 'the library has a folder with album art and notes');
  const pages = [
    ['phone-folder-page', listingUrl()],
    ...artAndNotes.map((f, n) => [`phone-album-${n + 1}`, listingUrl(f.relative)]),
    ['phone-gallery-page', listingUrl(album.relative)],
    ['phone-gallery-pages', listingUrl('Photos/Sixty Pictures')],
    ['phone-search-results', `${install.origin}/MervaneSearch.exe?Search=a`],
    ['phone-password', `${install.origin}/MervaneListing.exe?PAGE=ChangePasswordUserInputPage`],
    ['phone-admin-main', adminUrl()],
    ['phone-display-setup', adminUrl('DISPLAY_SETUP')],
  ];
  const phone = await browser.newContext({
    httpCredentials: { username: admin.username, password: admin.password },
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const desktop = await browser.newContext({
    httpCredentials: { username: admin.username, password: admin.password },
    viewport: { width: 1280, height: 800 },
  });
  try {
    const page = await phone.newPage();
    const wide = await desktop.newPage();
    for (const [name, url] of pages) {
      await page.goto(url);
      await waitForImages(page);
      await shot(page, name, { fullPage: true });
      assert.deepEqual(await page.evaluate(phoneFaults), [], `${name} (${url}) on a phone`);
      // The same page on a desktop, for a comparison with earlier runs: the phone rules stay out.
      await wide.goto(url);
      await waitForImages(wide);
      await shot(wide, name.replace(/^phone-/, 'desktop-'), { fullPage: true });
    }

    // The gallery grid takes fewer columns than the settings' three; on the desktop all three.
    await page.goto(listingUrl(album.relative));
    const grid = await thumbnails(page);
    // Cells rather than pictures: a table centres a short picture in its row.
    const firstRow = (p) => p.locator('td:has(img[src*="thumbnail" i])').evaluateAll((cells) => {
      const top = Math.round(cells[0].getBoundingClientRect().top);
      return cells.filter((c) => Math.round(c.getBoundingClientRect().top) === top).length;
    });
    assert.ok(grid.length >= 3);
    const phoneColumns = await firstRow(page);
    assert.ok(phoneColumns >= 1 && phoneColumns < 3, `${phoneColumns} columns on a phone`);
    await wide.goto(listingUrl(album.relative));
    await waitForImages(wide);
    assert.equal(await firstRow(wide), 3, 'three columns on a desktop');
    await shot(page, 'phone-gallery', { readme: true, scale: 'css' });

    // The five page links wrap onto more than one line instead of widening the page.
    await page.goto(listingUrl('Photos/Sixty Pictures'));
    const pageLinks = page.locator('a', { hasText: /^\[Page \d+\]$/ });
    assert.equal(await pageLinks.count(), 2 * 4, 'four page links in each breadcrumb');
    assert.ok(await rowsOf(pageLinks) > 2, 'the page links of each breadcrumb take more than one line');
  } finally {
    await phone.close();
    await desktop.close();
    fs.rmSync(many, { recursive: true, force: true });
  }
});

test('the display setup changes the gallery geometry', async () => {
  await adminPage.goto(adminUrl());
  assert.equal(await adminPage.title(), 'Main Page');
  await shot(adminPage, 'admin-main', { readme: true });
  await follow(adminPage.getByRole('link', { name: 'Page Display Setup' }));
  await adminPage.locator('input[name="ThumbnailRows"]').fill('2');
  await adminPage.locator('input[name="ThumbnailColumns"]').fill('3');
  await adminPage.locator('input[name="ThumbnailWidth"]').fill('160');
  await adminPage.locator('input[name="ThumbnailHeight"]').fill('120');
  await shot(adminPage, 'display-setup');
  await follow(adminPage.locator('input[type="Submit" i][value="Submit"]').first());
  await assert.doesNotReject(adminPage.getByText('Configuration successfully updated.').waitFor());

  const album = galleryFolder();
  await adminPage.goto(listingUrl(album.relative));
  const shown = await thumbnails(adminPage);
  assert.equal(shown.length, Math.min(6, album.images.length), 'two rows of three');
  for (const thumb of shown) {
    assert.ok(thumb.naturalWidth > 0 && thumb.naturalWidth <= 160 && thumb.naturalHeight <= 120,
      `thumbnail ${thumb.src} is made for 160x120 (${thumb.naturalWidth}x${thumb.naturalHeight})`);
  }
  const pages = Math.ceil(album.images.length / 6);
  assert.equal(await pageCount(adminPage), pages);
  await shot(adminPage, 'gallery-after-setup');
});

test('the administrator rebuilds the thumbnails', async () => {
  await adminPage.goto(adminUrl());
  await follow(adminPage.getByRole('link', { name: 'Build Image Thumbnails' }));
  await follow(adminPage.getByRole('button', { name: 'Continue' }));
  const progress = await adminPage.locator('body').textContent();
  const album = galleryFolder();
  for (const image of album.images) {
    assert.ok(progress.includes(image), `the builder reports ${image}`);
  }
  await shot(adminPage, 'thumbnails-built');

  // The last gallery page finds its thumbnails made: the listing creates none.
  const before = (install.log('MervaneListing.log').match(/Created thumb nail/g) || []).length;
  await adminPage.goto(`${listingUrl(album.relative)}&PAGE=${Math.ceil(album.images.length / 6)}`);
  for (const thumb of await thumbnails(adminPage)) assert.ok(thumb.naturalWidth > 0);
  const after = (install.log('MervaneListing.log').match(/Created thumb nail/g) || []).length;
  assert.equal(after, before, 'no thumbnail was left for the gallery to make');
});

test('a new user signs in and is refused the administration pages', async () => {
  await adminPage.goto(adminUrl('USER_ACCESS'));
  await adminPage.locator('input[name="UserID"]').fill(visitor.username);
  await adminPage.locator('input[name="Password"]').fill(visitor.password);
  await follow(adminPage.getByRole('button', { name: 'Add User' }));
  await assert.doesNotReject(adminPage.getByText(`User '${visitor.username}' added successfully`).waitFor());

  await waitUntilAccepted(visitor);
  const page = await signedInPage(visitor);
  await page.goto(listingUrl());
  assert.equal(await heading(page).textContent(), 'Media');
  for (const pageId of ['', 'USER_ACCESS', 'DISPLAY_SETUP']) {
    await page.goto(adminUrl(pageId));
    await assert.doesNotReject(page.getByText('Only administrators may access this page.').waitFor());
    assert.equal(await page.title(), 'Access Denied');
  }
  await shot(page, 'access-denied');
  await page.context().close();
});

test('the administrator changes the password; the new one works, the old one no longer', async () => {
  await adminPage.goto(listingUrl());
  await follow(adminPage.locator('a:has(img[src*="PasswordButton" i])'));
  const renewed = { username: admin.username, password: `${admin.password}New` };
  await adminPage.locator('input[name="NewPassword1"]').fill(renewed.password);
  await adminPage.locator('input[name="NewPassword2"]').fill(renewed.password);
  await follow(adminPage.locator('input[name="ChangePassword"]'));
  await assert.doesNotReject(
    adminPage.getByText(`Password for user '${admin.username}' updated successfully`).waitFor());
  await shot(adminPage, 'password-changed');

  await waitUntilAccepted(renewed);
  assert.equal(await statusFor(admin), 401, 'the old password is refused');
  const page = await signedInPage(renewed);
  const response = await page.goto(listingUrl());
  assert.equal(response.status(), 200);
  assert.equal(await heading(page).textContent(), 'Media');
  await page.context().close();
});
