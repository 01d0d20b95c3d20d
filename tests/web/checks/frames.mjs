// Frames and links: the frame number, one frame back and on, going to a frame, a link to a moment, the
// notes for links that are not understood, and what dividing by w first would draw.

import {Page, check, waitUntil} from '../harness.mjs';
import {noProblems} from './shared.mjs';

// Frames of the motion: every corner in front of the eye (w > 0) in frames 1 to 18; frame 19 is
// the first with a corner behind it, and so is frame 30.
const ALL_IN_FRONT = 5, FIRST_BEHIND = 19, BEHIND = 30;

// One link with two parts that are not understood: the note's wiring (the table of bad links is
// read without a browser, in tests/web/unit/links.test.mjs).
const BAD_FRAGMENTS = [['#frame=-3&speed=2', 'frame=-3 is not a frame from 0 to 16777216; "speed" is not part of a moment']];

function spinAngle(engine) { return engine.evaluate(() => orlavaneDebug.spinAngle()); }

function shownFrame(engine) {
  return engine.evaluate(() => Number(document.getElementById('frame-number').textContent));
}

function pausePressed(engine) {
  return engine.evaluate(() => document.getElementById('pause-button').getAttribute('aria-pressed'));
}

// The frame's clip-space square as float bits: a fingerprint of the scene's world vertices.
function fingerprint(engine) {
  return engine.evaluate(() => orlavaneDebug.bits(orlavaneDebug.trace()[0]));
}

function divideFirst(engine) {
  return engine.evaluate(() => ({
    result: orlavaneDebug.divideFirst(),
    cases: [...document.querySelectorAll('#divide-first-sentence [data-case]')].map(s => s.getAttribute('data-case')),
    text: document.getElementById('divide-first-sentence').textContent,
  }));
}

export const FRAME_CHECKS = [
  {
    name: 'the frame number counts the steps taken since the start; paused frames do not count',
    async run(t) {
      const page = await t.open();
      await page.frames(5);
      await page.pause();
      const n = await page.frame();
      check(n > 0 && n <= 360, `after a few frames the frame number is ${n}`);
      check(await spinAngle(t.engine) === n, `frame ${n} shows the square turned ${await spinAngle(t.engine)} degrees, one a frame`);
      await waitUntil(async () => await shownFrame(t.engine) === n, `the page to show frame ${n}`);
      await page.frames(20);
      check(await page.frame() === n && await shownFrame(t.engine) === n, 'paused frames were counted');
      await page.key('backslash');
      await waitUntil(async () => await page.frame() > n, 'the count to go on after resuming');
      await page.pause();
      const m = await page.frame();
      check(m > 360 || await spinAngle(t.engine) === m, `frame ${m} shows the square turned ${await spinAngle(t.engine)} degrees`);
    },
  },
  {
    name: 'one frame back and one frame on return the identical canvas of the live run; only while paused',
    async run(t) {
      const page = await t.open();
      const disabled = () => t.engine.evaluate(() => ['back-button', 'on-button', 'go-frame', 'next-difference']
        .map(id => document.getElementById(id).disabled));
      check((await disabled()).every(d => d), 'time can be moved while the program runs');
      const live = await page.runTo(50);
      await waitUntil(async () => (await disabled()).every(d => !d), 'the frame controls to be usable while paused');
      await page.click('#back-button');
      await waitUntil(async () => await page.frame() === 49 && await shownFrame(t.engine) === 49, 'frame 49');
      const back = await page.still();
      check(!back.equals(live), 'frame 49 looks like frame 50');
      await page.click('#on-button');
      await waitUntil(async () => await page.frame() === 50 && await shownFrame(t.engine) === 50, 'frame 50 again');
      check((await page.still()).equals(live), 'back and on again does not give the live run\'s frame 50');
    },
  },
  {
    name: 'going to a typed frame: bit for bit the live run\'s frame; a frame out of range is refused with a word',
    async run(t) {
      const live = await (await t.open()).runTo(60);
      const page = await t.open();
      await page.pause();
      const go = async text => {
        await waitUntil(() => t.engine.evaluate(() => !document.getElementById('go-frame').disabled), 'the frame field to take input');
        await t.engine.evaluate(v => { const f = document.getElementById('go-frame'); f.value = v; f.focus(); }, text);
        await page.key('Enter');
      };
      await go('60');
      await waitUntil(async () => await page.frame() === 60, 'the page to go to frame 60');
      check((await page.still()).equals(live), 'frame 60 gone to differs from frame 60 run to');
      await go('99999999999');
      await waitUntil(async () => (await page.status()).includes('Frames run from 0 to'), 'the page to say which frames there are');
      check(await page.frame() === 60, 'a frame out of range moved the scene');
    },
  },
  {
    name: 'a link and the live run paused at the same frame, switched and turned, draw the identical canvas',
    async run(t) {
      const page = await t.open();
      await page.runTo(120);
      await page.key('space');
      // Up and to the left: both angles negative, as a link must carry them.
      await page.drag('mouse', 'left', -40, -32);
      await page.frames(1);
      const live = await page.still();
      const view = await page.view();
      const address = await waitUntil(async () => {
        const href = await t.engine.evaluate(() => location.href);
        return href.includes('frame=120&view=clip') ? href : null;
      }, 'the address to follow the moment');
      await page.click('#copy-link');
      await waitUntil(async () => (await page.status()).includes(address), 'the Copy link button to give the address');
      // The same moment, opened in a fresh page.
      const linked = await Page.open(t.engine, address);
      const note = await t.engine.evaluate(() => { const n = document.getElementById('link-note'); return n.hidden ? '' : n.textContent; });
      check(!note, `the page's own link was refused: ${note}`);
      await waitUntil(async () => await linked.frame() === 120 && !(await linked.view()).animating, 'the link to show frame 120, paused');
      const seen = await linked.still();
      const linkedView = await linked.view();
      check(linkedView.clipSpace && !linkedView.animating, 'the link did not show the clip-space view, paused');
      check(view.pitch < 0 && view.yaw < 0, `the drag turned the camera to ${view.pitch}, ${view.yaw}, not to negative angles`);
      check(Object.is(linkedView.pitch, view.pitch) && Object.is(linkedView.yaw, view.yaw),
            `the link turned the camera to ${linkedView.pitch}, ${linkedView.yaw}; the drag to ${view.pitch}, ${view.yaw}`);
      check(seen.equals(live), 'the link draws another picture than the live run at the same moment');
      check(await pausePressed(t.engine) === 'true', 'after a link paused the program, the pause button says it is not pressed');
      await linked.key('backslash');
      await waitUntil(() => t.engine.evaluate(() => location.hash === ''), 'the address to drop the moment while running');
    },
  },
  {
    name: 'a link to frame 0 shows the compiled-in start',
    async run(t) {
      const page = await Page.open(t.engine, t.url + '#frame=0');
      await waitUntil(async () => !(await page.view()).animating && await page.frame() === 0, 'the link to show frame 0, paused');
      check(await spinAngle(t.engine) === 0, 'frame 0 is not the compiled-in start');
    },
  },
  {
    name: 'a link that is not understood: the page starts as without it and says in one line what it ignored',
    async run(t) {
      for (const [fragment, named] of BAD_FRAGMENTS) {
        const page = await Page.open(t.engine, t.url + fragment);
        const note = await waitUntil(() => t.engine.evaluate(() => {
          const n = document.getElementById('link-note');
          return !n.hidden && n.textContent;
        }), `a note on the link ${fragment}`);
        check(note.includes(named) && !note.includes('\n'), `for ${fragment} the page says "${note}"`);
        const start = await page.frame();
        await waitUntil(async () => await page.frame() > start, `the program to run after the link ${fragment}`);
        const view = await page.view();
        check(!view.clipSpace && view.pitch === 0 && view.yaw === 0, `the link ${fragment} changed the view`);
        await noProblems(page, `the link ${fragment}`);
      }
    },
  },
  {
    name: 'a moment typed into the address of the open page: from one moment to another, in either view, the link\'s view is shown',
    async run(t) {
      const page = await t.open();
      // [fragment, the view the program must show]: a link's view is taken whatever the view was.
      const MOMENTS = [['frame=40&view=clip&pitch=0&yaw=0', true], ['frame=41&view=clip&pitch=10&yaw=-20', true],
                       ['frame=42&view=world&pitch=0&yaw=0', false], ['frame=43&view=world&pitch=-5&yaw=5', false],
                       ['frame=44&view=clip&pitch=0&yaw=0', true]];
      for (const [fragment, clipSpace] of MOMENTS) {
        const frame = Number(/frame=(\d+)/.exec(fragment)[1]);
        await t.engine.evaluate(f => { location.hash = f; }, fragment);
        await waitUntil(async () => await page.frame() === frame && !(await page.view()).animating,
                        async () => `the open page to go to the moment ${fragment} (it is at frame ${await page.frame()}, ` +
                                    `its address ${await t.engine.evaluate(() => location.hash)})`);
        await page.frames(1);
        const view = await page.view();
        check(view.clipSpace === clipSpace, `the open page shows the ${view.clipSpace ? 'clip-space' : 'world'} view for #${fragment}`);
        const [pitch, yaw] = fragment.split('&').slice(2).map(p => Number(p.split('=')[1]));
        check(view.pitch === pitch && view.yaw === yaw, `#${fragment} turned the camera to ${view.pitch}, ${view.yaw}`);
      }
    },
  },
  {
    name: 'after a long run by itself past the first snapshot, going to frames at and past it is bit for bit the live run',
    async run(t) {
      const page = await t.open();
      // The frame loop turned at once, as the display would turn it, to just short of frame 2,048,
      // where the first snapshot of a run is kept; then frame by frame, noting each; then paused
      // with the page's button: all in one go, so that no frame of the display's comes between.
      const live = new Map(Object.entries(await t.engine.evaluate(() => {
        const bits = () => orlavaneDebug.bits(orlavaneDebug.trace()[0]);
        orlavaneDebug.runFrames(2046 - orlavaneDebug.frame());
        const seen = {};
        for (let i = 0; i < 100 && orlavaneDebug.frame() < 2051; ++i) {
          orlavaneDebug.runFrames(1);
          seen[orlavaneDebug.frame()] = bits();
        }
        document.getElementById('pause-button').click();
        return seen;
      })).map(([frame, bits]) => [Number(frame), bits]));
      await page.pause();
      check(await page.frame() === 2051, `the run ended at frame ${await page.frame()}, not 2051`);
      const picture = await page.still();
      for (const n of [2048, 2049, 2047, 2050, 2051]) {
        await page.goTo(n);
        check(await fingerprint(t.engine) === live.get(n), `frame ${n}, gone to after the run, is not the run's frame ${n}`);
      }
      check((await page.still()).equals(picture), 'frame 2051 gone to does not draw the run\'s picture');
    },
  },
  {
    name: 'dividing first: the same polygon while every w > 0; a corner behind the eye sends it elsewhere, and the page says so',
    async run(t) {
      const page = await t.open();
      await page.goTo(ALL_IN_FRONT);
      let seen = await divideFirst(t.engine);
      check(!seen.result.differs && seen.result.behind === 0, `frame ${ALL_IN_FRONT}: dividing first is said to differ`);
      check(!seen.cases.includes('behind') && seen.cases.includes('agree'), `frame ${ALL_IN_FRONT} says: ${seen.text}`);
      await page.goTo(BEHIND);
      await waitUntil(async () => (await divideFirst(t.engine)).cases.includes('behind'), `frame ${BEHIND} to say a corner is behind the eye`);
      seen = await divideFirst(t.engine);
      check(seen.result.behind !== 0 && seen.result.differs, `frame ${BEHIND}: dividing first is not said to draw another polygon`);
      const numbers = [...seen.result.right, ...seen.result.first].flat();
      check(numbers.every(Number.isFinite), 'the diagram was given a number that is not finite');
      // At the first such frame the corner behind the eye, divided by its negative w, lands on the
      // right: dividing first keeps a sliver there, where the square fills the window up to its
      // left edge (as tests/web/divide_first_test.cpp has it).
      await page.goTo(FIRST_BEHIND);
      await waitUntil(async () => (await divideFirst(t.engine)).cases.includes('behind'), `frame ${FIRST_BEHIND} to be drawn`);
      const {result} = await divideFirst(t.engine);
      const left = polygon => Math.min(...polygon.map(v => v[0]));
      check(result.right.length === 6 && Math.abs(left(result.right) + 1) < 1e-3,
            `frame ${FIRST_BEHIND}: the right answer has ${result.right.length} vertices reaching x = ${left(result.right)}`);
      check(result.first.length === 3 && Math.abs(left(result.first) - 0.359) < 1e-3,
            `frame ${FIRST_BEHIND}: dividing first gives ${result.first.length} vertices reaching x = ${left(result.first)}, not a sliver from x = 0.359`);
      await page.goTo(ALL_IN_FRONT);
      await waitUntil(() => t.engine.evaluate(() => !document.getElementById('next-difference').disabled), 'the button to be usable');
      await page.click('#next-difference');
      await waitUntil(async () => await page.frame() === FIRST_BEHIND,
                      `the button to go to frame ${FIRST_BEHIND}, the next where dividing first draws another polygon`);
      // Pressed again, from a frame where dividing first is wrong, it moves on.
      await page.frames(1);
      await page.click('#next-difference');
      await waitUntil(async () => await page.frame() > FIRST_BEHIND, `a second press to move on from frame ${FIRST_BEHIND}`);
      const second = await page.frame();
      await page.frames(1);
      check((await divideFirst(t.engine)).result.differs, `frame ${second}, found by the second press: dividing first agrees there`);
    },
  },
];
