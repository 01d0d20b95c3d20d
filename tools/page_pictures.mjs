// Usage: node tools/page_pictures.mjs [build-web/index.html] [docs]
//
// Makes the README's pictures of the page, from the real page in Debian's headless Chromium, each
// at a moment given by a link, so that they are the same on every run:
//   page.png             the page at a desktop's size, at frame 333 with the camera turned by the
//                        native pictures' drag of (40, 30) pixels;
//   page-phone.png       the same moment on a phone held upright (360 x 740, twice the pixels);
//   page-fullscreen.png  full screen on a 1280 x 720 screen;
//   lecture-*.png        the three moments of the README's "Using it in a lecture".
// Run tools/web.sh first (it builds the page and installs the test clients this uses).

import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launch} from '../tests/web/engines.mjs';
import {Page, waitUntil} from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The native pictures' drag: 40 and 30 pixels of a 256-pixel window, at 180 degrees a window.
const TURN = 'pitch=21.09375&yaw=28.125';

export const LECTURE = [
  {file: 'lecture-behind.png', fragment: `frame=19&view=world&${TURN}`},
  {file: 'lecture-four-planes.png', fragment: 'frame=199&view=clip&pitch=0&yaw=0'},
  {file: 'lecture-divide-first.png', fragment: 'frame=731&view=world&pitch=0&yaw=0'},
];

async function showMoment(engine, url, fragment, options) {
  const page = await Page.open(engine, `${url}#${fragment}`, {...options, size: null});
  const frame = Number(/frame=(\d+)/.exec(fragment)[1]);
  await waitUntil(async () => await page.frame() === frame && !(await page.view()).animating, `frame ${frame} of the link`);
  await page.frames(2);
  await page.still();
  // No focus ring, no caret: the picture of the page as it is read.
  await engine.evaluate(() => { document.activeElement && document.activeElement.blur(); scrollTo(0, 0); });
  return page;
}

async function save(engine, box, file) {
  fs.writeFileSync(file, (await engine.screenshot(box)).toPng());
  console.log(file);
}

async function main(args) {
  const pageFile = args[0] || path.join(here, '..', 'build-web', 'index.html');
  const docs = args[1] || path.join(here, '..', 'docs');
  const url = pathToFileURL(path.resolve(pageFile)).href;
  const engine = await launch('chromium');
  try {
    await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 1280, height: 860});
    await save(engine, [0, 0, 1280, 860], path.join(docs, 'page.png'));

    await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 360, height: 740, mobile: true, scale: 2});
    await save(engine, [0, 0, 360, 740], path.join(docs, 'page-phone.png'));

    const page = await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 1280, height: 720});
    await page.click('#fullscreen-button');
    await waitUntil(() => engine.evaluate(() => !!document.fullscreenElement), 'full screen');
    await page.frames(3);
    await engine.evaluate(() => document.activeElement && document.activeElement.blur());
    await save(engine, [0, 0, 1280, 720], path.join(docs, 'page-fullscreen.png'));

    for (const moment of LECTURE) {
      await showMoment(engine, url, moment.fragment, {width: 1280, height: 1080});
      await save(engine, [0, 0, 1280, 1080], path.join(docs, moment.file));
    }
  } finally {
    await engine.close();
  }
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
