// The page on every screen: a phone held upright, a wide screen, a high-density one, full screen;
// and a window of any size reaching the program as a window manager's resize does.

import path from 'node:path';
import fs from 'node:fs';

import {GREEN} from '../image.mjs';
import {Page, Skip, check, serve, step, waitUntil} from '../harness.mjs';
import {withErrorRecorder} from '../engines.mjs';
import {boxOf, lineWidth} from './pixels.mjs';
import {CHAPTER_IDS} from './chapters.mjs';
import {frameView} from './shared.mjs';

const PHONE = {width: 360, height: 740};
const BUSY = 'frame=19&view=world&pitch=0&yaw=0&pass=left&edge=1&corner=1';
const FRAME = 100;

// Where the page puts things, in CSS pixels of its viewport, scrolled to the top.
function measureLayout() {
  scrollTo(0, 0);
  const rect = selector => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return {left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height};
  };
  return {
    viewport: [innerWidth, innerHeight], scrollWidth: document.documentElement.scrollWidth,
    canvas: rect('#canvas'), diagrams: rect('#panel .diagrams'), table: rect('#clipped'),
    buffer: [document.getElementById('canvas').width, document.getElementById('canvas').height], ratio: devicePixelRatio,
  };
}

// (Against the phone's own width: a phone's browser zooms out a page wider than the screen, which
// makes the viewport as wide as the page.)
function checkPhoneLayout(layout) {
  const {viewport, canvas} = layout;
  check(layout.scrollWidth <= PHONE.width && viewport[0] === PHONE.width,
        `the page is ${layout.scrollWidth} px wide, its viewport ${viewport[0]} px, on a ${PHONE.width} px phone`);
  check(canvas.width >= 256, `the canvas is ${canvas.width} CSS px wide, under 256`);
  check(canvas.left >= 0 && canvas.right <= viewport[0] && canvas.top >= 0 && canvas.bottom <= viewport[1],
        `the canvas (${canvas.left}, ${canvas.top}) to (${canvas.right}, ${canvas.bottom}) is not wholly in the ${viewport} viewport`);
  check(layout.diagrams.top >= canvas.bottom && layout.table.top >= canvas.bottom,
        'the panel\'s diagrams and table do not follow below the canvas');
  check(layout.buffer[0] === Math.round(canvas.width * layout.ratio),
        `the canvas draws ${layout.buffer[0]} pixels across for ${canvas.width} CSS px at a ratio of ${layout.ratio}`);
}

// The frustum's wireframe in a picture of the world view: where it is and how big.
function frustumBox(image) {
  const box = boxOf(image, GREEN);
  check(box, 'no frustum in the picture');
  return box;
}

export const LAYOUT_CHECKS = [
  {
    name: 'fits a phone held upright (360 x 740), a pass open and a corner followed, the learner\'s polygon, every chapter: nothing overflows sideways, the canvas is at least 256 px and wholly in view, the panel follows below',
    async run(t) {
      if (t.engine.can.narrow) {
        // With a pass open large and a corner followed, which bring tables of numbers.
        const page = await Page.open(t.engine, t.url + '#' + BUSY, {...PHONE, mobile: true, size: null});
        await waitUntil(() => t.engine.evaluate(() => !document.getElementById('pass-view').hidden &&
                                                       !document.getElementById('corner-journey').hidden), 'the pass and the corner');
        checkPhoneLayout(await t.engine.evaluate(measureLayout));
        await page.waitForPicture(image => image.count(GREEN) > 20, 'the picture on the phone');
        // The learner's own polygon of twelve vertices, its table and its pass.
        await t.engine.evaluate(() => { location.hash = 'frame=19&view=world&pitch=0&yaw=0&pass=near&edge=0&polygon=' +
          Array.from({length: 12}, (_, i) => `${(-1.2345678 + i / 5).toFixed(7)},-0.0001234,1234.5678,-0.5`).join(';'); });
        await waitUntil(() => t.engine.evaluate(() => !document.getElementById('polygon-editor').hidden &&
                                                       document.querySelectorAll('#polygon-table tbody tr').length === 12),
                        'the learner\'s polygon on the phone');
        checkPhoneLayout(await t.engine.evaluate(measureLayout));
        // Every chapter of the lesson.
        for (const id of CHAPTER_IDS) {
          await t.engine.evaluate(c => { location.hash = `chapter=${c}`; }, id);
          await waitUntil(() => t.engine.evaluate(c => orlavaneDebug.state().chapter === c && orlavaneDebug.state().paused &&
                                                        !orlavaneDebug.state().jumping, id), `the chapter ${id} on the phone`);
          const layout = await t.engine.evaluate(measureLayout);
          check(layout.scrollWidth <= PHONE.width && layout.viewport[0] === PHONE.width,
                `#chapter=${id}: the page is ${layout.scrollWidth} px wide, its viewport ${layout.viewport[0]} px, on a ${PHONE.width} px phone`);
        }
        return;
      }
      // No narrower window: the page in a frame of the phone's size, which is a viewport of its own.
      step(`${t.engine.name}'s window is no narrower than 447 px: the page is looked at in a 360 x 740 frame`);
      const folder = fs.mkdtempSync(path.join(t.scratch, 'phone-'));
      withErrorRecorder(t.pageFile, folder);
      fs.writeFileSync(path.join(folder, 'phone.html'),
        `<!DOCTYPE html><body style="margin:0"><iframe src="index.html#${BUSY}" style="border:0;width:360px;height:740px"></iframe>`);
      const server = await serve(folder);
      try {
        await t.engine.open(server.url('phone.html'), {width: 500, height: 800});
        const frame = frameView(t.engine);
        await waitUntil(() => frame.evaluate(() => !!(window.orlavaneDebug && orlavaneDebug.framesShown() > 0) &&
                                                   !document.getElementById('corner-journey').hidden),
                        'the page in the frame to draw, with the pass and the corner');
        checkPhoneLayout(await frame.evaluate(measureLayout));
        for (const id of CHAPTER_IDS) {
          await frame.evaluate(c => { location.hash = `chapter=${c}`; }, id);
          await waitUntil(() => frame.evaluate(c => orlavaneDebug.state().chapter === c && orlavaneDebug.state().paused &&
                                                    !orlavaneDebug.state().jumping, id), `the chapter ${id} in the frame`);
          const layout = await frame.evaluate(measureLayout);
          check(layout.scrollWidth <= PHONE.width, `#chapter=${id}: the page is ${layout.scrollWidth} px wide in a ${PHONE.width} px frame`);
        }
      } finally {
        await server.stop();
      }
    },
  },
  {
    name: 'a wide screen: the canvas is larger than 256 px and drawn at the screen\'s pixels',
    async run(t) {
      await Page.open(t.engine, t.url, {width: 1600, height: 1000, size: null});
      const layout = await t.engine.evaluate(measureLayout);
      check(layout.canvas.width > 256, `the canvas is ${layout.canvas.width} CSS px wide on a 1600 x 1000 screen`);
      check(layout.canvas.bottom <= layout.viewport[1], 'the canvas does not fit the screen\'s height');
      check(layout.buffer[0] === Math.round(layout.canvas.width * layout.ratio) && layout.buffer[1] === layout.buffer[0],
            `the canvas draws ${layout.buffer} pixels for ${layout.canvas.width} CSS px square`);
    },
  },
  {
    name: 'a window resized to 400 x 256 reaches the program through reshape: the picture keeps its proportions, centred; a drag turns 180 degrees per width and per height',
    async run(t) {
      const page = await t.open();
      const square = frustumBox(await page.goTo(FRAME));
      const reshapes = await t.engine.evaluate(() => orlavaneDebug.glut().reshapes);
      await page.resize(400, 256);
      const wide = frustumBox(await page.still());
      check(await t.engine.evaluate(() => orlavaneDebug.glut().reshapes) > reshapes, 'the resize did not reach reshape');
      const centre = (wide.left + wide.right) / 2, middle = (wide.top + wide.bottom) / 2;
      check(Math.abs(centre - 199.5) <= 1 && Math.abs(middle - 127.5) <= 1,
            `the frustum is centred at ${centre}, ${middle} in a 400 x 256 window, not at its middle`);
      check(Math.abs(wide.width - square.width) <= 1 && Math.abs(wide.height - square.height) <= 1,
            `the frustum is ${wide.width} x ${wide.height} px at 400 x 256 and ${square.width} x ${square.height} at 256 x 256`);
      // A quarter of the height down turns the pitch 45 degrees; half the width, the yaw 90.
      await page.drag('mouse', 'left', 0, 64);
      await page.frames(1);
      let view = await page.view();
      check(view.pitch === 45 && view.yaw === 0, `a quarter-height drag in a 400 x 256 window turned the camera to ${view.pitch}, ${view.yaw}, not 45, 0`);
      await page.drag('mouse', 'left', -200, 0, 5);
      await page.frames(1);
      view = await page.view();
      check(view.pitch === 45 && view.yaw === -90, `a half-width drag in a 400 x 256 window turned the camera to ${view.pitch}, ${view.yaw}, not 45, -90`);
    },
  },
  {
    name: 'a high-density screen (device pixel ratio 2): twice the pixels, lines 2 and 6 px wide',
    async run(t) {
      if (!t.engine.can.scale) throw new Skip('its driver cannot set a device pixel ratio');
      const page = await Page.open(t.engine, t.url, {scale: 2});
      const buffer = await t.engine.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height, devicePixelRatio]);
      check(buffer[0] === 512 && buffer[1] === 512, `a 256 px canvas at a ratio of ${buffer[2]} draws ${buffer[0]} x ${buffer[1]} pixels`);
      const picture = await page.goTo(FRAME);
      check(picture.width === 512, `the screenshot is ${picture.width} px wide, not the screen's 512 pixels`);
      for (const [colour, name, width] of [[[0, 0, 255], 'blue outline', 6], [[255, 0, 0], 'red lines', 2], [GREEN, 'green lines', 2]]) {
        const measured = lineWidth(picture, colour);
        check(measured === width, `the ${name} are ${measured} pixels wide, not ${width}`);
      }
    },
  },
  {
    name: 'full screen: the button fills the screen with the canvas at the screen\'s size; Esc there does not quit',
    async run(t) {
      const page = await Page.open(t.engine, t.url, {width: 1000, height: 700, size: null});
      await page.goTo(FRAME);
      const before = await t.engine.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      await page.click('#fullscreen-button');
      await waitUntil(() => t.engine.evaluate(() => document.fullscreenElement && document.fullscreenElement.id === 'stage'),
                      'the page to go full screen');
      const full = await waitUntil(async () => {
        const s = await t.engine.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return {buffer: [document.getElementById('canvas').width, document.getElementById('canvas').height], css: [r.width, r.height], screen: [innerWidth, innerHeight],
                  ratio: devicePixelRatio, label: document.getElementById('fullscreen-button').textContent};
        });
        return s.buffer[0] === Math.round(s.css[0] * s.ratio) && s.buffer[1] === Math.round(s.css[1] * s.ratio) &&
               s.css[0] > s.screen[0] - 40 ? s : null;
      }, 'the canvas to fill the screen\'s width and draw at its size');
      check(full.css[1] > full.screen[1] / 2, `in full screen the canvas is ${full.css} CSS px on a ${full.screen} screen`);
      check(full.label === 'Leave full screen', `the full-screen button says "${full.label}"`);
      await page.measure();
      const picture = await page.still();
      const box = frustumBox(picture);
      const centre = (box.left + box.right) / 2;
      check(Math.abs(centre - (picture.width - 1) / 2) <= 2, `in full screen the frustum is centred at ${centre} of ${picture.width}`);
      await page.key('Escape');
      await page.frames(3);
      check(!(await page.status()).includes('ended'), 'Esc in full screen ended the program');
      if (await t.engine.evaluate(() => !!document.fullscreenElement)) await page.click('#fullscreen-button');
      await waitUntil(() => t.engine.evaluate(() => !document.fullscreenElement), 'the page to leave full screen');
      await waitUntil(() => t.engine.evaluate(b => document.getElementById('canvas').width === b[0] && document.getElementById('canvas').height === b[1], before),
                      'the canvas to return to its size on the page');
    },
  },
];
