// The program on the page, used as a person would: its picture, its keys, its drag, a storm of
// input, its heap, Esc; the page from disk, from a server, and without WebGL.

import path from 'node:path';

import {BLUE, GREEN, RED} from '../image.mjs';
import {check, hasAllColours, serve, step, waitUntil} from '../harness.mjs';
import {noProblems} from './shared.mjs';
import {withErrorRecorder} from '../engines.mjs';
import {boxOf, colourAlong, lineWidth} from './pixels.mjs';

// Random input, but never Esc: keys that switch, pause or do nothing, and a mouse's buttons pressed
// and released in any order, on the canvas and around it, above the rows of buttons (which would
// do what they say: quit, say).
async function storm(page, events = 300, seed = 20261210) {
  await page.measure();
  let state = seed;
  const random = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const choice = list => list[Math.floor(random() * list.length)];
  const names = ['space', 'backslash', 'a', 'Z', 'q', '1', '/', 'Enter'];
  const held = {left: false, middle: false, right: false};
  for (let i = 0; i < events; ++i) {
    const x = Math.max(0, page.box[0] - 100 + random() * (page.box[2] + 200));
    const y = Math.max(0, page.box[1] - 100 + random() * (page.box[3] + 100));
    const kind = random();
    if (kind < 0.3) {
      await page.key(choice(names));
    } else if (kind < 0.7) {
      await page.engine.pointer('mouse', [{move: [x, y]}]);
    } else {
      const button = page.engine.can.buttons ? choice(Object.keys(held)) : 'left';
      const down = random() < 0.5;
      if (down === held[button]) continue;
      held[button] = down;
      // A press on text the storm has selected would drag the text away, and the drag would take
      // the focus from the page: each press starts with nothing selected.
      if (down) await page.engine.evaluate(() => getSelection().removeAllRanges());
      await page.engine.pointer('mouse', [{move: [x, y]}, down ? {down: button} : {up: button}]);
    }
  }
  for (const button of Object.keys(held)) {
    if (held[button]) await page.engine.pointer('mouse', [{up: button}]);
  }
  await page.engine.evaluate(() => { document.activeElement && document.activeElement.blur(); scrollTo(0, 0); });
}

export const PROGRAM_CHECKS = [
  {
    name: 'the page: its title, the legend, the canvas as the window, and one file',
    async run(t) {
      const page = await t.open();
      check(await t.engine.evaluate(() => document.title) === 'Orlavane', 'the page is not titled Orlavane');
      check(page.box[2] === 256 && page.box[3] === 256, `the canvas is ${page.box[2]} x ${page.box[3]}, not 256 x 256`);
      const legend = await t.engine.evaluate(() => document.body.innerText);
      for (const words of ['backslash', 'left button', 'finger', 'Esc', 'thick blue', 'the cube from -1 to 1']) {
        check(legend.includes(words), `the page does not say '${words}'`);
      }
      const loaded = await t.engine.evaluate(() => performance.getEntriesByType('resource').map(r => r.name)
        .filter(name => !name.startsWith('data:')));
      check(loaded.length === 0, `the page loaded more than itself: ${loaded.join(', ')}`);
      await noProblems(page);
    },
  },
  {
    name: 'the world view draws red, green and blue and moves by itself',
    async run(t) {
      const page = await t.open();
      const first = await page.waitForPicture(hasAllColours, 'red, green and blue in the canvas');
      await page.changesFrom(first, 'the picture to change by itself');
      await noProblems(page);
    },
  },
  {
    name: 'backslash freezes the picture, with a 3 px outline and 1 px lines',
    async run(t) {
      const page = await t.open();
      await page.key('backslash');
      const paused = await page.still();
      await page.frames(10);
      check((await page.shot()).equals(paused), 'the paused picture changed');
      check(hasAllColours(paused), 'the paused world view lacks red, green or blue');
      for (const [colour, name, width] of [[BLUE, 'blue outline', 3], [RED, 'red lines', 1], [GREEN, 'green lines', 1]]) {
        const measured = lineWidth(paused, colour);
        check(measured === width, `the ${name} are ${measured} px wide, not ${width}`);
      }
    },
  },
  {
    name: 'space shows the clip-space view with the cube, and again the same world view; the page does not scroll',
    async run(t) {
      const page = await t.open();
      await page.key('backslash');
      const world = await page.still();
      await page.key('space');
      await page.changesFrom(world, 'the view to switch');
      const clip = await page.still();
      const cube = boxOf(clip, GREEN), frustum = boxOf(world, GREEN);
      check(cube && frustum && cube.width > frustum.width,
            `the cube (${cube && cube.width} px) is not wider than the frustum (${frustum && frustum.width} px)`);
      await page.key('space');
      await page.waitForPicture(image => image.equals(world), 'the identical world view after space again');
      check(await t.engine.evaluate(() => scrollY) === 0, 'space scrolled the page');
    },
  },
  {
    name: 'other keys, and right or middle drags, change nothing; a right click opens no menu',
    async run(t) {
      const page = await t.open();
      await page.key('backslash');
      const paused = await page.still();
      await t.engine.evaluate(() => {
        window.menuAllowed = null;
        document.addEventListener('contextmenu', e => { window.menuAllowed = !e.defaultPrevented; });
      });
      for (const name of ['a', 'Z', 'q', 'Q', '1', '/', 'Enter', 'Tab', 'ArrowLeft']) await page.key(name);
      if (t.engine.can.buttons) {
        await page.drag('mouse', 'right', 60, 40);
        await page.drag('mouse', 'middle', -50, 30);
      } else {
        step(`${t.engine.name}'s driver cannot release a right or middle button: only the keys are checked`);
      }
      await page.frames(10);
      check((await page.shot()).equals(paused), 'a key or a right or middle drag changed the picture');
      const menu = await t.engine.evaluate(() => window.menuAllowed);
      if (menu === null) step(`${t.engine.name} sends no contextmenu event for a synthesised right click: not checked`);
      else check(menu === false, 'a right click on the canvas was not kept from the menu');
    },
  },
  {
    name: 'a left drag turns the camera while paused, each axis in its colour; backslash resumes',
    async run(t) {
      const page = await t.open();
      await page.key('backslash');
      const paused = await page.still();
      await page.drag('mouse', 'left', 0, 64);  // a quarter of the height down: the scene pitches 45 degrees
      await page.changesFrom(paused, 'a left drag to turn the view');
      const turned = await page.still();
      // With the pitch, x points right (60 px), y up and z down (46 px each) from the centre.
      for (const [name, end, colour] of [['x', [188, 128], RED], ['y', [128, 82], GREEN], ['z', [128, 174], BLUE]]) {
        const hits = colourAlong(turned, end, colour);
        check(hits >= 5, `the ${name} axis shows its colour at ${hits} of 7 points along it`);
      }
      await page.key('backslash');
      await page.changesFrom(turned, 'the motion to resume');
    },
  },
  {
    name: 'a storm of keys, buttons pressed and released out of order, and drags leaves it running and the heap as it was',
    async run(t) {
      const page = await t.open();
      await page.frames(5);
      const heap = await t.engine.evaluate(() => orlavaneDebug.heapInUse());
      await storm(page);
      await page.frames(10);
      check(!(await page.status()).includes('ended'), 'the storm ended the program');
      // Whatever the storm left: running, in the world view.
      const v = await page.view();
      if (!v.animating) await page.key('backslash');
      if (v.clipSpace) await page.key('space');
      await page.frames(100);
      const now = await t.engine.evaluate(() => orlavaneDebug.heapInUse());
      check(now === heap, `the heap in use went from ${heap} to ${now} bytes`);
      await noProblems(page);
    },
  },
  {
    name: 'Esc ends the program: the page says so, and nothing moves or reacts after',
    async run(t) {
      const page = await t.open();
      await page.key('Escape');
      await waitUntil(async () => (await page.status()).includes('ended with status 0'), 'the page to say the program ended');
      const ended = await page.still();
      await page.key('space');
      await page.key('backslash');
      await page.drag('mouse', 'left', 80, 0);
      await new Promise(resolve => setTimeout(resolve, 500));
      await t.engine.evaluate(() => scrollTo(0, 0));  // the page itself may scroll on space now
      check((await page.shot()).equals(ended), 'the picture changed after Esc');
      check((await page.status()).includes('start it again'), 'the page does not say how to start the program again');
      await noProblems(page);
    },
  },
  {
    name: 'opened from disk (file:) and from a static web server on 127.0.0.1, the same page',
    async run(t) {
      // From disk, whichever way the other checks open it in this engine.
      const fromDisk = await t.open({url: t.fileUrl});
      await fromDisk.waitForPicture(hasAllColours, 'red, green and blue from disk');
      await noProblems(fromDisk, 'from disk');
      // The server serves a copy of the page, with the error recorder in it for an engine that
      // reports no errors of its own.
      const file = t.engine.can.console ? t.pageFile : withErrorRecorder(t.pageFile, t.scratch);
      const server = await serve(path.dirname(file));
      try {
        const page = await t.open({url: server.url(path.basename(file))});
        await page.waitForPicture(hasAllColours, 'red, green and blue from the server');
        await noProblems(page, 'from the server');
      } finally {
        await server.stop();
      }
    },
  },
  {
    name: 'a browser without WebGL: the page says why the program cannot run, with no exception',
    async run(t) {
      const engine = await t.launch({withoutWebgl: true});
      try {
        await engine.open(t.url);
        const status = () => engine.evaluate(() => document.getElementById('status').textContent);
        await waitUntil(async () => (await status()).includes('ended with status 1'), 'the page to say the program ended');
        check((await status()).includes('no WebGL context'), `the page says: ${await status()}`);
        const problems = await engine.problems();
        check(problems.length === 0, 'the console reported: ' + problems.join('; '));
      } finally {
        await engine.close();
      }
    },
  },
];
