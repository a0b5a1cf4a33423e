'use strict';
// The media library the suite browses: the demo library when its generator is in the tree,
// otherwise a small one made here (pictures drawn by the browser, short silent MP3 files).
// The suite then finds its way around the library from what lies on disk, so that it runs over
// either.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const reserved = /^(artwork\.[a-z]+|details\.txt|background\.[a-z]+|pageinfo\.conf)$/i;

// One second of silence: MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) with empty side information.
function silentMp3() {
  const frame = Buffer.alloc(417);
  Buffer.from([0xff, 0xfb, 0x90, 0x64]).copy(frame);
  return Buffer.concat(Array(38).fill(frame));
}

// Draws a landscape in the page's canvas and answers it as JPEG bytes.
async function drawPicture(page, { width, height, hue, caption }) {
  const dataUrl = await page.evaluate(({ width, height, hue, caption }) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext('2d');
    const sky = g.createLinearGradient(0, 0, 0, height);
    sky.addColorStop(0, `hsl(${hue}, 70%, 45%)`);
    sky.addColorStop(1, `hsl(${(hue + 40) % 360}, 80%, 85%)`);
    g.fillStyle = sky;
    g.fillRect(0, 0, width, height);
    g.fillStyle = `hsl(${(hue + 180) % 360}, 90%, 70%)`;
    g.beginPath();
    g.arc(width * 0.75, height * 0.3, height * 0.12, 0, Math.PI * 2);
    g.fill();
    for (let layer = 0; layer < 3; layer++) {
      g.fillStyle = `hsl(${(hue + 100 + layer * 20) % 360}, 40%, ${35 - layer * 8}%)`;
      g.beginPath();
      g.moveTo(0, height);
      for (let x = 0; x <= width; x += width / 16) {
        g.lineTo(x, height * (0.55 + layer * 0.12) + Math.sin(x / width * 6 + hue + layer) * height * 0.06);
      }
      g.lineTo(width, height);
      g.fill();
    }
    g.fillStyle = 'white';
    g.font = `bold ${Math.round(height / 10)}px sans-serif`;
    g.fillText(caption, width * 0.05, height * 0.92);
    return canvas.toDataURL('image/jpeg', 0.85);
  }, { width, height, hue, caption });
  return Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');
}

async function makeFixture(mediaRoot, page) {
  await page.setContent('<html><body></body></html>');
  const album = path.join(mediaRoot, 'Photos', 'Holiday 2003');
  fs.mkdirSync(album, { recursive: true });
  for (let n = 1; n <= 14; n++) {
    const picture = await drawPicture(page, { width: 640, height: 480, hue: n * 25, caption: `Beach ${n}` });
    fs.writeFileSync(path.join(album, `Beach ${String(n).padStart(2, '0')}.jpg`), picture);
  }
  const music = path.join(mediaRoot, 'Music', 'Quiet Album');
  fs.mkdirSync(music, { recursive: true });
  fs.writeFileSync(path.join(music, 'ArtWork.jpg'),
    await drawPicture(page, { width: 240, height: 240, hue: 280, caption: 'Quiet' }));
  fs.writeFileSync(path.join(music, 'Details.txt'),
    'Quiet Album\r\nRecorded in one afternoon, 2003.\r\nThree tracks of silence, one second each.\r\n');
  for (const track of ['01 Morning.mp3', '02 Noon.mp3', '03 Evening.mp3']) {
    fs.writeFileSync(path.join(music, track), silentMp3());
  }
  fs.writeFileSync(path.join(mediaRoot, 'Music', 'Liner notes.txt'), 'Notes for the whole collection.\r\n');
}

// The demo library's generator (scripts/lib/demo-library.sh), what a user of the demo sees.
function demoGenerator(sourceDir) {
  const file = path.join(sourceDir, 'scripts', 'lib', 'demo-library.sh');
  return fs.existsSync(file) ? file : null;
}

async function fillLibrary(mediaRoot, page, sourceDir) {
  const generator = demoGenerator(sourceDir);
  if (generator) {
    execFileSync('/bin/bash', [generator, mediaRoot], { stdio: ['ignore', 'pipe', 'pipe'] });
  } else {
    await makeFixture(mediaRoot, page);
  }
}

function extension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot).toLowerCase();
}

// What the suite needs from the library, found on disk: each folder's path below the media
// root (with "/" separators), its images and streamable files, and whether it has art and notes.
// The types are the installation's own (the settings' Image and Streaming lists), so that the
// survey counts what the gallery and the playlists show. Folders whose path holds one of the Omit
// texts (any case) are left out with everything below them, as the listing hides them.
function surveyLibrary(mediaRoot, { images: imageTypes, streams: streamingTypes, omit }) {
  const lower = (list) => list.map((type) => type.toLowerCase());
  imageTypes = lower(imageTypes);
  streamingTypes = lower(streamingTypes);
  const folders = [];
  const omitted = (relative) => omit.some((text) => relative.toUpperCase().includes(text.toUpperCase()));
  const walk = (relative) => {
    if (omitted(relative)) return;
    const full = path.join(mediaRoot, relative);
    // In name order, so that every run picks the same folders.
    const entries = fs.readdirSync(full, { withFileTypes: true })
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const files = entries.filter((e) => e.isFile() && !e.name.startsWith('.')).map((e) => e.name);
    const visible = files.filter((name) => !reserved.test(name));
    folders.push({
      relative,
      name: relative ? path.basename(relative) : 'Media',
      images: visible.filter((name) => imageTypes.includes(extension(name))),
      streams: visible.filter((name) => streamingTypes.includes(extension(name))),
      art: files.some((name) => /^artwork\./i.test(name)),
      notes: files.some((name) => /^details\.txt$/i.test(name)),
    });
    for (const e of entries) {
      if (e.isDirectory() && !e.name.startsWith('.') && !/thumbnail/i.test(e.name)) {
        walk(relative ? `${relative}/${e.name}` : e.name);
      }
    }
  };
  walk('');
  return folders;
}

module.exports = { fillLibrary, surveyLibrary };
