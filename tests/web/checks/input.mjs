// Touch, pen and the ends of a drag; the buttons for the program's keys.

import {Skip, check, step, waitUntil} from '../harness.mjs';

const FRAME = 40;  // a paused frame for the drags: any frame would do

function sameAngles(a, b) { return Object.is(a.pitch, b.pitch) && Object.is(a.yaw, b.yaw); }

async function resetAngles(page) {
  await page.engine.evaluate(() => orlavaneDebug.setViewAngles(0, 0));
  await page.frames(1);
}

// A left-button drag's turn and picture, from a paused frame with the camera straight.
async function mouseReference(page, dx, dy) {
  await page.goTo(FRAME);
  await page.drag('mouse', 'left', dx, dy);
  const picture = await page.still();
  const view = await page.view();
  await resetAngles(page);
  await page.still();
  return {picture, view};
}

// After a drag has ended some way: the program is no longer dragging; a move with no button
// held neither turns the camera nor reaches the program (its stored pointer stays); and the next
// drag turns as a drag does.
async function checkDragEnded(page, how) {
  await waitUntil(async () => !(await page.view()).dragging, `the drag to end after ${how}`);
  const before = await page.view();
  const [x, y] = await page.centre();
  await page.engine.pointer('mouse', [{move: [x - 30, y - 20]}, {move: [x + 40, y + 30]}, {move: [x + 10, y + 60]}]);
  await page.frames(2);
  const after = await page.view();
  check(sameAngles(before, after), `after ${how}, a move with no button held turned the camera`);
  check(before.pointer[0] === after.pointer[0] && before.pointer[1] === after.pointer[1],
        `after ${how}, a move with no button held reached the program (its pointer went from ${before.pointer} to ${after.pointer})`);
  await page.drag('mouse', 'left', 0, 64);
  await page.frames(1);
  const turned = await page.view();
  check(Math.abs(turned.pitch - before.pitch - 45) < 1e-3,
        `after ${how}, the next drag turned the pitch by ${turned.pitch - before.pitch}, not 45 degrees`);
}

export const INPUT_CHECKS = [
  {
    name: 'a finger\'s drag turns the camera exactly as a left-button drag does; on the canvas it neither scrolls nor zooms the page',
    async run(t) {
      if (!t.engine.can.touch) throw new Skip('its driver sends touch actions as a mouse\'s');
      const page = await t.open();
      const reference = await mouseReference(page, 30, 64);
      await page.drag('touch', 'left', 30, 64);
      const picture = await page.still();
      const view = await page.view();
      check(sameAngles(view, reference.view),
            `a finger turned the camera to pitch ${view.pitch}, yaw ${view.yaw}; the mouse to ${reference.view.pitch}, ${reference.view.yaw}`);
      check(picture.equals(reference.picture), 'the picture after the finger\'s drag differs from the mouse\'s');
      const actions = await t.engine.evaluate(() => [getComputedStyle(document.getElementById('canvas')).touchAction, getComputedStyle(document.body).touchAction]);
      check(actions[0] === 'none', `the canvas lets the browser take a finger's gestures (touch-action: ${actions[0]})`);
      check(actions[1] === 'auto', `the rest of the page does not scroll and zoom as any page (touch-action: ${actions[1]})`);
      // A finger moving up the canvas must not scroll the page; up the text above it, it does.
      const [x, y] = await page.centre();
      await t.engine.pointer('touch', [{move: [x, y + 60]}, {down: 'left'}, {move: [x, y + 20]}, {move: [x, y - 20]}, {move: [x, y - 60]}, {up: 'left'}]);
      await page.frames(2);
      check(await t.engine.evaluate(() => scrollY) === 0, 'a finger\'s drag on the canvas scrolled the page');
      if (t.engine.name === 'chromium') {
        await t.engine.pointer('touch', [{move: [200, 100]}, {down: 'left'}, {move: [200, 80]}, {move: [200, 50]}, {move: [200, 20]}, {up: 'left'}]);
        await waitUntil(() => t.engine.evaluate(() => scrollY > 0), 'a finger\'s drag on the text to scroll the page');
      } else {
        step(`${t.engine.name}'s synthesised touch does not scroll a page: that the rest of the page scrolls is not checked`);
      }
    },
  },
  {
    name: 'a pen\'s drag turns the camera exactly as a left-button drag does',
    async run(t) {
      if (!t.engine.can.pen) throw new Skip('its driver has no pen');
      const page = await t.open();
      const reference = await mouseReference(page, -40, 32);
      await page.drag('pen', 'left', -40, 32);
      const picture = await page.still();
      const view = await page.view();
      check(sameAngles(view, reference.view), `a pen turned the camera to pitch ${view.pitch}, yaw ${view.yaw}; the mouse to ${reference.view.pitch}, ${reference.view.yaw}`);
      check(picture.equals(reference.picture), 'the picture after the pen\'s drag differs from the mouse\'s');
    },
  },
  {
    name: 'a second finger during a drag is ignored',
    async run(t) {
      if (!t.engine.can.touch) throw new Skip('its driver sends touch actions as a mouse\'s');
      const page = await t.open();
      await page.goTo(FRAME);
      const [x, y] = await page.centre();
      // The first finger turns the pitch by 45 degrees in four moves, the second, put down beside
      // it, moving between them and on after them: taken, it would turn the camera elsewhere.
      const steps = [];
      for (let i = 1; i <= 4; ++i) {
        steps.push({finger: 1, move: [x + 60 - 15 * i, y + 40]});
        steps.push({finger: 0, move: [x, y + 16 * i]});
      }
      for (let i = 1; i <= 3; ++i) steps.push({finger: 1, move: [x + 20 * i, y + 40 - 10 * i]});
      await t.engine.twoFingers([x, y], [x + 60, y + 40], steps);
      await page.frames(1);
      const view = await page.view();
      check(view.pitch === 45 && view.yaw === 0, `two fingers turned the camera to pitch ${view.pitch}, yaw ${view.yaw}, not 45 and 0`);
      check(!view.dragging, 'the drag did not end when the fingers were lifted');
    },
  },
  {
    name: 'a release outside the canvas ends the drag',
    async run(t) {
      const page = await t.open();
      await page.goTo(FRAME);
      const [x, y] = await page.centre();
      const outside = page.box[0] + page.box[2] + 40;
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x + 64, y]}, {move: [outside, y]}, {up: 'left'}]);
      await checkDragEnded(page, 'a release outside the canvas');
      // Again with the canvas's capture of the pointer dropped mid-drag, as a browser may drop it:
      // the release then goes to whatever is under the pointer, and must still end the drag.
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x + 64, y]}]);
      check((await page.view()).dragging, 'the second press did not start a drag');
      await t.engine.evaluate(() => document.getElementById('canvas').releasePointerCapture(orlavaneDebug.glut().pointerId));
      await t.engine.pointer('mouse', [{move: [outside, y]}, {up: 'left'}]);
      await checkDragEnded(page, 'a release outside the canvas, with the capture dropped');
    },
  },
  {
    name: 'a release outside the window ends the drag',
    async run(t) {
      if (!t.engine.can.outside) throw new Skip('its driver cannot move a pointer outside the viewport');
      const page = await t.open();
      await page.goTo(FRAME);
      const [x, y] = await page.centre();
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x - 64, y]}, {move: [-30, y]}, {up: 'left'}]);
      await checkDragEnded(page, 'a release outside the window');
    },
  },
  {
    name: 'a pointer the browser cancels ends the drag, as a lost release',
    async run(t) {
      const page = await t.open();
      await page.goTo(FRAME);
      const kind = t.engine.can.touch ? 'touch' : 'mouse';
      const [x, y] = await page.centre();
      // The browser cancels a pointer when it takes its gesture; no driver can make it do that on
      // a canvas that refuses gestures, so the cancel is sent as the browser would send it.
      const held = await t.engine.hold(kind, [x, y]);
      await held.move([x, y + 32]);
      check((await page.view()).dragging, 'the press did not start a drag');
      await t.engine.evaluate(k => document.getElementById('canvas').dispatchEvent(new PointerEvent('pointercancel',
        {pointerId: orlavaneDebug.glut().pointerId, pointerType: k, bubbles: true})), kind);
      await waitUntil(async () => !(await page.view()).dragging, 'the drag to end when the pointer was cancelled');
      await held.release();
      await checkDragEnded(page, 'a cancelled pointer');
    },
  },
  {
    name: 'the window losing the focus mid-drag ends the drag',
    async run(t) {
      const page = await t.open();
      await page.goTo(FRAME);
      const [x, y] = await page.centre();
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x + 20, y + 10]}]);
      check((await page.view()).dragging, 'the press did not start a drag');
      await t.engine.loseFocus();
      // Ended by the focus going, not by a move or a release after it.
      await waitUntil(async () => !(await page.view()).dragging, 'the drag to end when the window lost the focus');
      await t.engine.pointer('mouse', [{up: 'left'}]);
      await checkDragEnded(page, 'the window lost the focus');
      // The blur alone, as when another window takes the focus and this one stays in view: a
      // browser may also hide the page, or move its pointer, when the driver takes the focus away.
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x + 20, y + 10]}]);
      check((await page.view()).dragging, 'the second press did not start a drag');
      await t.engine.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await waitUntil(async () => !(await page.view()).dragging, 'the drag to end on the window\'s blur');
      await t.engine.pointer('mouse', [{up: 'left'}]);
      await checkDragEnded(page, 'the window\'s blur');
    },
  },
  {
    name: 'a button for each key: named by what it does and its key, reaching the program as the key does',
    async run(t) {
      const page = await t.open();
      const names = await t.engine.evaluate(() => ['view-button', 'pause-button', 'quit-button', 'fullscreen-button']
        .map(id => document.getElementById(id).textContent));
      check(names[0] === 'Switch view (space)' && names[1] === 'Pause (backslash)' && names[2] === 'Quit (Esc)',
            `the buttons are named ${JSON.stringify(names)}`);
      const pressed = () => t.engine.evaluate(() => document.getElementById('pause-button').getAttribute('aria-pressed'));
      check(await pressed() === 'false', 'the pause button says it is pressed while the program runs');
      // It follows the program's state however that changes: the key too.
      await page.key('backslash');
      await waitUntil(async () => await pressed() === 'true', 'the pause button to show that backslash paused the program');
      await page.key('backslash');
      await waitUntil(async () => await pressed() === 'false', 'the pause button to show that backslash resumed the program');

      await page.click('#pause-button');
      await waitUntil(async () => !(await page.view()).animating, 'the pause button to pause the program');
      await waitUntil(async () => await pressed() === 'true', 'the pause button to show that it is pressed');
      const world = await page.still();
      await page.click('#view-button');
      await waitUntil(async () => (await page.view()).clipSpace, 'the view button to switch to the clip-space view');
      check(!(await page.view()).animating, 'the view button also resumed the program');
      await page.changesFrom(world, 'the clip-space view');
      // The keys work as before, with the button pressed last not in the way.
      await page.key('space');
      await waitUntil(async () => !(await page.view()).clipSpace, 'space to switch back after the view button');
      await page.waitForPicture(image => image.equals(world), 'the same world view');
      await page.click('#pause-button');
      await waitUntil(async () => (await page.view()).animating, 'the pause button to resume the program');
      await waitUntil(async () => await pressed() === 'false', 'the pause button to show that it is not pressed');
      await page.click('#quit-button');
      await waitUntil(async () => (await page.status()).includes('ended with status 0'), 'the quit button to end the program with status 0');
    },
  },
  {
    name: 'a focused button pressed with space or Enter acts once; after a click the keys are the program\'s again',
    async run(t) {
      const page = await t.open();
      const focus = id => t.engine.evaluate(i => document.getElementById(i).focus(), id);
      await focus('pause-button');
      await page.key('space');
      await waitUntil(async () => !(await page.view()).animating, 'space on the focused pause button to pause');
      await page.frames(3);
      const v = await page.view();
      check(!v.animating && !v.clipSpace, 'space on the focused pause button acted twice, or also switched the view');
      await page.key('Enter');
      await waitUntil(async () => (await page.view()).animating, 'Enter on the focused pause button to resume');
      await page.frames(3);
      check((await page.view()).animating, 'Enter on the focused pause button acted twice');
      await focus('view-button');
      await page.key('Enter');
      await waitUntil(async () => (await page.view()).clipSpace, 'Enter on the focused view button to switch');
      await page.frames(3);
      check((await page.view()).clipSpace, 'Enter on the focused view button acted twice');
      // A click leaves no focus behind, so that the next space is the program's.
      await page.click('#pause-button');
      await waitUntil(async () => !(await page.view()).animating, 'a click on the pause button to pause');
      const focused = await t.engine.evaluate(() => document.activeElement.id);
      check(focused !== 'pause-button', 'the pause button kept the focus after a click');
      await page.key('space');
      await waitUntil(async () => !(await page.view()).clipSpace, 'space after the click to switch the view');
      check(!(await page.view()).animating, 'space after the click pressed the pause button');
    },
  },
];
