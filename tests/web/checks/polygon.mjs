// The learner's own polygon: the mode entered from the square at the frame and left for the
// program where it was; each way of editing (a mouse's drag in a y diagram, a finger's drag, the
// arrow keys on a vertex, typing, adding, removing, a preset); each input that is not taken, said
// in one line, with the last good polygon kept and nothing that is not finite reaching the
// clipper; and a link to a polygon, the same bits, or a note for one that is not.

import {Page, Skip, check, waitUntil} from '../harness.mjs';
import {STAGES, bitsOf, noProblems} from './shared.mjs';

function state(engine) { return engine.evaluate(() => orlavaneDebug.state()); }

function polygon(engine) { return engine.evaluate(() => orlavaneDebug.state().polygon); }

// The polygon the clipper is given now, as the panel's first stage has it.
function clipperInput(engine) {
  return engine.evaluate(() => orlavaneDebug.trace()[0].map(v => [v.x, v.y, v.z, v.w]));
}

function message(engine) { return engine.evaluate(() => document.getElementById('polygon-message').textContent); }

async function enterMode(page) {
  await page.click('#polygon-mode');
  await waitUntil(async () => !!(await polygon(page.engine)), 'the page to take a polygon of the learner\'s own');
}

async function loadPreset(page, name) {
  await page.click(`#polygon-presets button[data-preset="${PRESETS.indexOf(name)}"]`);
  await waitUntil(async () => (await message(page.engine)).includes('Your polygon is now'), `the preset ${name}`);
}

const PRESETS = ['behind', 'onPlane', 'throughZero', 'behindAll', 'sliver', 'inside', 'outside', 'nonConvex'];

// Types words into a cell of the table as a person does, and moves on with Tab.
async function type(page, vertex, coordinate, words) {
  await page.engine.evaluate((v, c) => {
    const input = document.querySelector(`#polygon-table input[data-vertex="${v}"][data-coordinate="${c}"]`);
    input.scrollIntoView({block: 'nearest'});
    input.focus();
    input.select();
  }, vertex, coordinate);
  if (words) await page.engine.type(words);
  else await page.key('Backspace');
  await page.key('Tab');
}

// Where vertex i's handle is drawn in a small diagram, in CSS pixels of the viewport.
async function handleIn(page, stage, i) {
  return page.engine.evaluate((name, index, stages) => {
    const canvas = document.querySelector(`#panel .diagrams .diagram[data-stage="${name}"] canvas`);
    canvas.scrollIntoView({block: 'center'});
    const figure = stages.indexOf(name);
    const view = orlavaneDebug.drawnTrace().views[figure], box = canvas.getBoundingClientRect();
    const k = 'xxxyyzz'.charAt(figure) === 'x' ? 0 : 'xxxyyzz'.charAt(figure) === 'y' ? 1 : 2;
    const v = orlavaneDebug.state().polygon[index], scale = canvas.clientWidth / 132;
    return [box.left + canvas.clientLeft + (view.half + v[k] * view.scale) * scale,
            box.top + canvas.clientTop + (view.half - v[3] * view.scale) * scale, view.scale * scale];
  }, stage, i, STAGES);
}

export const POLYGON_CHECKS = [
  {
    name: 'your polygon starts as the square at the frame, the figures show it; leaving returns to the program where it was',
    async run(t) {
      const page = await t.open();
      await page.frames(3);
      check((await page.view()).animating, 'the program does not run at the start');
      await enterMode(page);
      await waitUntil(async () => !(await page.view()).animating, 'entering the mode to pause the program');
      const at = await state(t.engine);
      check(bitsOf(at.polygon) === bitsOf(await clipperInput(t.engine)), 'the clipper is not given the polygon shown');
      const square = await t.engine.evaluate(() => { orlavaneDebug.set({polygon: null}); return orlavaneDebug.trace()[0].map(v => [v.x, v.y, v.z, v.w]); });
      check(bitsOf(square) === bitsOf(at.polygon), 'the polygon does not start as the square at the frame on the screen');
      await t.engine.evaluate(p => orlavaneDebug.set({polygon: p}), at.polygon);
      const caption = await t.engine.evaluate(() => document.querySelector('#panel .diagrams .caption').textContent);
      check(caption === 'your polygon: 4', `the first diagram is captioned "${caption}"`);
      check(await t.engine.evaluate(() => document.getElementById('next-difference').disabled),
            'the next frame where dividing first is wrong can be searched for while the figures show the learner\'s polygon');
      await page.click('#polygon-mode');
      await waitUntil(async () => (await page.view()).animating && !(await polygon(t.engine)), 'the program to run again');
      check((await state(t.engine)).frame >= at.frame, 'leaving the mode moved the program back');
      // Entered while paused, it leaves the program paused, at its frame.
      await page.goTo(40);
      await enterMode(page);
      await page.click('#polygon-mode');
      await waitUntil(async () => !(await polygon(t.engine)), 'the mode to end');
      await page.frames(3);
      check(!(await page.view()).animating && await page.frame() === 40, 'leaving the mode did not return to frame 40, paused');
      await noProblems(page);
    },
  },
  {
    name: 'a drag in a y diagram moves the vertex\'s y and w, and nothing else',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'inside');
      const before = await polygon(t.engine);
      const [x, y, scale] = await handleIn(page, 'bottom', 1);
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {move: [x + 6, y - 4]}, {move: [x + 12, y - 8]},
                                       {move: [x + 18, y - 12]}, {up: 'left'}]);
      const after = await waitUntil(async () => {
        const p = await polygon(t.engine);
        return bitsOf(p) !== bitsOf(before) ? p : null;
      }, 'the drag to move the vertex');
      check(after[1][0] === before[1][0] && after[1][2] === before[1][2],
            `a drag in the bottom pass's (y, w) diagram moved x or z: (${before[1]}) to (${after[1]})`);
      check(Math.abs(after[1][1] - before[1][1] - 18 / scale) < 2 / scale && Math.abs(after[1][3] - before[1][3] - 12 / scale) < 2 / scale,
            `the drag of (18, -12) px moved y by ${after[1][1] - before[1][1]} and w by ${after[1][3] - before[1][3]}, not ${18 / scale} and ${12 / scale}`);
      check(bitsOf(after.filter((_, i) => i !== 1)) === bitsOf(before.filter((_, i) => i !== 1)), 'the drag moved another vertex');
      check(bitsOf(after) === bitsOf(await clipperInput(t.engine)), 'the clipper is not given the polygon dragged');
      check(!(await state(t.engine)).pass, 'the drag also opened the pass');
      check(!(await page.view()).dragging, 'the drag reached the program');
      // In the pass opened large, drawn smaller on the page than its own pixels (as on a phone, or
      // in a resized panel): the vertex still follows the pointer.
      await page.click('#panel .diagram[data-stage="bottom"]');
      await waitUntil(() => t.engine.evaluate(() => document.querySelectorAll('#pass-handles .handle').length === 4), 'the handles');
      await t.engine.evaluate(() => { document.querySelector('.pass-canvas-box').style.width = '200px'; });
      const [hx, hy, unit] = await waitUntil(() => t.engine.evaluate(() => {
        const canvas = document.getElementById('pass-canvas');
        canvas.scrollIntoView({block: 'center'});
        const r = canvas.getBoundingClientRect(), view = orlavaneDebug.passDiagram(), v = orlavaneDebug.state().polygon[2];
        const shrink = canvas.clientWidth / 320;
        return r.width === 200 && [r.left + canvas.clientLeft + (view.half + v[1] * view.scale) * shrink,
                                              r.top + canvas.clientTop + (view.half - v[3] * view.scale) * shrink, 1 / (view.scale * shrink)];
      }), 'the pass\'s canvas to be drawn 200 px wide');
      const held = await polygon(t.engine);
      await t.engine.pointer('mouse', [{move: [hx, hy]}, {down: 'left'}, {move: [hx + 5, hy - 5]}, {move: [hx + 10, hy - 10]},
                                       {up: 'left'}]);
      const moved = await waitUntil(async () => {
        const p = await polygon(t.engine);
        return bitsOf(p) !== bitsOf(held) ? p : null;
      }, 'the drag in the smaller pass to move the vertex');
      check(Math.abs(moved[2][1] - held[2][1] - 10 * unit) < 1.5 * unit && Math.abs(moved[2][3] - held[2][3] - 10 * unit) < 1.5 * unit,
            `a drag of (10, -10) CSS px on a pass drawn at 200 of its 320 px moved y by ${moved[2][1] - held[2][1]} and w by ` +
            `${moved[2][3] - held[2][3]}, not ${10 * unit}`);
    },
  },
  {
    name: 'a finger drags a vertex as a mouse does, and the page does not scroll',
    async run(t) {
      if (!t.engine.can.touch) throw new Skip('its driver sends touch as a mouse');
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'inside');
      const before = await polygon(t.engine);
      const [x, y] = await handleIn(page, 'left', 0);
      const scrolled = await t.engine.evaluate(() => scrollY);
      await t.engine.pointer('touch', [{move: [x, y]}, {down: 'left'}, {move: [x, y - 10]}, {move: [x, y - 20]}, {move: [x, y - 30]}, {up: 'left'}]);
      const after = await waitUntil(async () => {
        const p = await polygon(t.engine);
        return bitsOf(p) !== bitsOf(before) ? p : null;
      }, 'the finger to move the vertex');
      check(after[0][3] > before[0][3] && after[0][1] === before[0][1], `a finger's drag up moved vertex 0 from (${before[0]}) to (${after[0]})`);
      check(await t.engine.evaluate(() => scrollY) === scrolled, 'a finger dragging a vertex scrolled the page');
    },
  },
  {
    name: 'a vertex takes the focus in a pass opened large; the arrow keys move it in the diagram\'s coordinates, with Shift further',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'inside');
      await page.click('#panel .diagram[data-stage="near"]');
      await waitUntil(() => t.engine.evaluate(() => document.querySelectorAll('#pass-handles .handle').length === 4), 'the handles');
      await t.engine.evaluate(() => document.querySelector('#pass-handles .handle[data-vertex="2"]').focus());
      const before = await polygon(t.engine);
      await page.key('ArrowRight');
      let after = await waitUntil(async () => { const p = await polygon(t.engine); return p[2][2] !== before[2][2] ? p : null; }, 'ArrowRight to move z');
      const stepSize = after[2][2] - before[2][2];
      check(stepSize > 0 && after[2][0] === before[2][0] && after[2][1] === before[2][1] && after[2][3] === before[2][3],
            `ArrowRight in the near pass moved vertex 2 from (${before[2]}) to (${after[2]}), not along z alone`);
      await page.key('ArrowUp', {shift: true});
      after = await waitUntil(async () => { const p = await polygon(t.engine); return p[2][3] !== before[2][3] ? p : null; }, 'Shift+ArrowUp to move w');
      check(Math.abs(after[2][3] - before[2][3] - 10 * stepSize) < 1e-6, `Shift moved w by ${after[2][3] - before[2][3]}, not 10 steps of ${stepSize}`);
      check(await t.engine.evaluate(() => document.activeElement.getAttribute('data-vertex')) === '2', 'the moved vertex lost the focus');
      const label = await t.engine.evaluate(() => document.activeElement.getAttribute('aria-label'));
      check(/^Vertex 2: z .*, w /.test(label), `the vertex is named "${label}"`);
    },
  },
  {
    name: 'typing, adding and removing: each taken at once; 3 and 12 vertices are the bounds, said in a line',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'onPlane');
      await type(page, 1, 1, '0,25');
      await waitUntil(async () => (await clipperInput(t.engine))[1][1] === 0.25, 'the typed 0,25 to reach the clipper');
      await type(page, 2, 3, '-1.5e-1');
      await waitUntil(async () => (await clipperInput(t.engine))[2][3] === Math.fround(-0.15), 'the typed -1.5e-1 to reach the clipper');
      await page.click('#polygon-table button[data-remove="0"]');
      await waitUntil(async () => (await message(t.engine)).includes('at least 3 vertices'), 'a word on removing a third vertex');
      check((await polygon(t.engine)).length === 3, 'a vertex was removed from a triangle');
      for (let n = 4; n <= 12; ++n) {
        await page.click('#polygon-add');
        await waitUntil(async () => (await clipperInput(t.engine)).length === n, `${n} vertices`);
      }
      const twelve = await polygon(t.engine);
      const [a, b] = [twelve[10], twelve[0]];
      check(twelve[11].every((c, k) => c === Math.fround(a[k] + (b[k] - a[k]) / 2)), 'a vertex added is not halfway from the last to the first');
      await page.click('#polygon-add');
      await waitUntil(async () => (await message(t.engine)).includes('at most 12 vertices'), 'a word on adding a 13th vertex');
      check((await polygon(t.engine)).length === 12, 'a 13th vertex was added');
      await page.click('#polygon-table button[data-remove="5"]');
      await waitUntil(async () => (await clipperInput(t.engine)).length === 11, 'vertex 5 removed');
      check(bitsOf(await polygon(t.engine)) === bitsOf(twelve.filter((_, i) => i !== 5)), 'removing vertex 5 removed another');
    },
  },
  {
    name: 'what a cell does not take is said in one line, and the last good polygon stays, with nothing that is not finite in the clipper',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'throughZero');
      const good = await polygon(t.engine);
      // [typed, words the line must say]
      const BAD = [['abc', '\u201cabc\u201d in vertex 0\u2019s x is not a number'],
                   ['NaN', '\u201cNaN\u201d in vertex 0\u2019s x is not a finite number'], ['-Infinity', 'is not a finite number'],
                   ['1e39', 'beyond single precision\u2019s range'], ['', 'vertex 0\u2019s x is empty']];
      for (const [typed, said] of BAD) {
        await type(page, 0, 0, typed);
        const line = await waitUntil(async () => {
          const m = await message(t.engine);
          return m.includes(said) ? m : null;
        }, `a word on "${typed}"`);
        check(!line.includes('\n') && line.includes('keeps 0.5'), `for "${typed}" the page says "${line}"`);
        check(bitsOf(await polygon(t.engine)) === bitsOf(good), `"${typed}" changed the polygon`);
        const input = await clipperInput(t.engine);
        check(bitsOf(input) === bitsOf(good) && input.flat().every(Number.isFinite), `"${typed}" reached the clipper`);
        check(await t.engine.evaluate(() => document.querySelector('#polygon-table input[data-vertex="0"][data-coordinate="0"]').value) === '0.5',
              `the cell does not show the value kept after "${typed}"`);
      }
      const everything = await t.engine.evaluate(() => [...orlavaneDebug.trace().flat(), ...orlavaneDebug.clippedFrame()]
        .every(v => [v.x, v.y, v.z, v.w].every(Number.isFinite)));
      check(everything, 'a value that is not finite is in the clipper\'s passes');
      await noProblems(page);
    },
  },
  {
    name: 'a link to a polygon gives the same bits, with its pass; a polygon that is not one, or too long, is named and not used',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      await loadPreset(page, 'sliver');
      await t.engine.evaluate(() => orlavaneDebug.set({pass: 0, edge: 0}));
      const linked = await waitUntil(() => t.engine.evaluate(() => location.hash.includes('polygon=-31') &&
                                                                   location.hash.includes('pass=left&edge=0') && location.href),
                                     'the address to name the polygon and its pass');
      const shown = await polygon(t.engine);
      const opened = await Page.open(t.engine, linked);
      await waitUntil(async () => {
        const s = await state(t.engine);
        return s.polygon && s.pass === 0 && s.edge === 0;
      }, 'the link\'s polygon, its left pass at edge 0');
      check(bitsOf(await polygon(t.engine)) === bitsOf(shown) && bitsOf(await clipperInput(t.engine)) === bitsOf(shown),
            'the link\'s polygon is not the same bits');
      check(await t.engine.evaluate(() => document.getElementById('stepper').textContent.includes('keeps it on the edge')),
            'the sliver\'s first edge does not say the crossing is kept on the edge');
      for (const [fragment, said] of [['polygon=1,2,3,4;5,6,7,8', 'polygon has 2 vertices'],
                                      [`polygon=${'0,0,0,1;'.repeat(120)}0,0,0,1`, 'longer than 800 characters']]) {
        await t.engine.evaluate(f => { location.hash = f; }, fragment);
        const note = await waitUntil(() => t.engine.evaluate(() => {
          const n = document.getElementById('link-note');
          return !n.hidden && n.textContent;
        }), `a note on #${fragment.slice(0, 30)}`);
        check(note.includes(said), `the page says: ${note}`);
        check(bitsOf(await polygon(t.engine)) === bitsOf(shown), `#${fragment.slice(0, 30)} changed the polygon`);
        await t.engine.evaluate(() => { document.getElementById('link-note').hidden = true; });
      }
      await noProblems(opened);
    },
  },
  {
    name: 'the presets: each the program\'s, each showing what it is named for',
    async run(t) {
      const page = await t.open();
      await enterMode(page);
      const seen = {};
      for (const name of PRESETS) {
        await loadPreset(page, name);
        await page.frames(1);
        seen[name] = await t.engine.evaluate(() => ({
          input: orlavaneDebug.trace()[0], clipped: orlavaneDebug.clippedFrame().length,
          divide: orlavaneDebug.divideFirst(), said: document.getElementById('divide-first-sentence').textContent,
          empty: !document.querySelector('#panel .empty').hidden,
        }));
        await t.engine.evaluate(() => { document.getElementById('polygon-message').textContent = ''; });
      }
      check(seen.behind.input.some(v => v.w < 0) && seen.behind.said.includes('A vertex is behind the eye'), 'the preset "behind" has no vertex behind the eye');
      check(seen.behindAll.clipped === 0 && seen.behindAll.divide.first.length === 4 && seen.behindAll.empty,
            'wholly behind the eye: the clipper should leave nothing and dividing first draw a square');
      check(seen.inside.clipped === 4 && seen.outside.clipped === 0 && seen.outside.empty, 'wholly inside or wholly outside is not so');
      check(seen.nonConvex.input.length === 8, 'the non-convex preset is not the C of eight vertices');
    },
  },
];
