// Inside a pass: a pass's diagram opened large by a click, a tap or Enter, and closed; frame 19's
// left pass (a corner behind the eye) stepped edge by edge, each step's case, numbers and words
// held to the arithmetic of the clipper's contract, and the last step's output to clipToPlane's
// bits; the arrow keys and the screen reader's sentence; a corner followed through every matrix,
// its ring on the canvas where the red outline's corner is; and links to a pass, an edge and a
// corner.

import {RED} from '../image.mjs';
import {Page, check, step, waitUntil} from '../harness.mjs';
import {AXES, PLANES, SIGNS, fromBits} from './shared.mjs';

const FIRST_BEHIND = 19;  // the first frame with a corner behind the eye

// The pass view as shown: its title, the edge stepped to and its case, the step's words, and its
// tables read back as the floats their cells keep.
function shownPass(engine) {
  return engine.evaluate(() => {
    const root = document.getElementById('pass-view');
    const rows = id => [...document.querySelectorAll(`#${id} tbody tr`)].map(r =>
      [...r.querySelectorAll('td')].map(c => c.getAttribute('data-bits')));
    const stepper = document.getElementById('stepper');
    return {
      open: !root.hidden, title: document.getElementById('pass-title').textContent,
      edge: Number(stepper.getAttribute('data-edge')), kind: stepper.getAttribute('data-kind'),
      words: document.getElementById('step-words').textContent, said: document.getElementById('step-said').textContent,
      live: document.getElementById('step-said').getAttribute('aria-live'),
      numbers: rows('step-numbers'), t: document.getElementById('step-numbers').getAttribute('data-t'),
      output: rows('step-output'), vertices: rows('pass-vertices'),
      addedRows: document.querySelectorAll('#step-output tr.added').length,
      onDisabled: document.getElementById('edge-on').disabled, backDisabled: document.getElementById('edge-back').disabled,
    };
  });
}

async function openPass(page, name) {
  await page.click(`#panel .diagram[data-stage="${name}"]`);
  await waitUntil(async () => (await shownPass(page.engine)).open, `the ${name} pass to open large`);
}

// Each vertex's d as the clipper's contract defines it, from the vertex as shown, and its side.
function checkBoundaryValues(shown, plane, frame) {
  const axis = 'xyz'.indexOf('xxyyzz'[plane]), high = plane % 2 === 1;
  shown.vertices.forEach((cells, i) => {
    const v = cells.slice(0, 4).map(fromBits), d = fromBits(cells[4]);
    const expected = Math.fround(high ? v[3] - v[axis] : v[3] + v[axis]);
    check(Object.is(d, expected) || d === expected,
          `frame ${frame}, ${PLANES[plane]} pass: vertex ${i} shows d = ${d}, not ${high ? 'w - ' : 'w + '}${'xyz'[axis]} = ${expected}`);
  });
}

// One step as shown, against the contract's arithmetic: its case from its ends' signs, t from its
// two d's, the crossing point from S, P and t.
function checkStep(shown, frame) {
  const column = k => shown.numbers.slice(0, 4).map(row => fromBits(row[k]));
  const s = column(0), p = column(1), dS = fromBits(shown.numbers[4][0]), dP = fromBits(shown.numbers[4][1]);
  const kind = dS >= 0 ? (dP >= 0 ? 'both-inside' : 'leaving') : (dP >= 0 ? 'entering' : 'both-outside');
  const at = `frame ${frame}, edge ${shown.edge}`;
  check(shown.kind === kind, `${at}: dS = ${dS}, dP = ${dP} is said to be ${shown.kind}, not ${kind}`);
  const words = {'both-inside': 'both ends are inside', 'leaving': 'leaves the inside', 'both-outside': 'both ends are outside',
                 'entering': 'enters the inside'}[kind];
  check(shown.words.includes(words), `${at} (${kind}) says: ${shown.words}`);
  if (kind === 'leaving' || kind === 'entering') {
    const t = fromBits(shown.t), exact = dS / (dS - dP);
    check(Math.abs(t - exact) <= 1e-5 * Math.max(1, Math.abs(exact)), `${at}: t = ${t}, not dS / (dS - dP) = ${exact}`);
    const crossing = column(2);
    crossing.forEach((c, k) => check(Math.abs(c - (s[k] + t * (p[k] - s[k]))) <= 1e-5 * Math.max(1, Math.abs(c)),
                                     `${at}: the crossing point's ${'xyzw'[k]} is ${c}, not S + t (P - S)`));
  }
  check(shown.said && shown.words.startsWith(shown.said), `${at}: the screen reader is told "${shown.said}"`);
  return kind;
}

// The corner journey as shown: every vector and matrix read back from its cells' words.
function shownCorner(engine) {
  return engine.evaluate(() => {
    const journey = document.getElementById('corner-journey');
    const mark = document.getElementById('corner-mark');
    const box = document.getElementById('canvas').getBoundingClientRect(), ring = mark.getBoundingClientRect();
    return {
      shown: !journey.hidden, text: journey.textContent,
      steps: [...journey.querySelectorAll('li')].map(li => li.textContent),
      matrices: [...journey.querySelectorAll('table.matrix')].map(t => [...t.querySelectorAll('td')].map(c => c.textContent)),
      bounds: [...journey.querySelectorAll('table.bounds tr')].map(r => [...r.cells].map(c => c.textContent)),
      marked: !mark.hidden, at: [ring.left - box.left, ring.top - box.top],
    };
  });
}

// The corner's six boundary values as shown, each its own plane's formula of the clip coordinates
// shown (left w + x, right w - x, ...), with its side, and the planes it is said to be outside.
function checkCornerBounds(corner, clip, frame) {
  const outside = [];
  corner.bounds.forEach(([plane, shownD, side], p) => {
    const d = clip[3] + SIGNS[p] * -clip['xyz'.indexOf(AXES[p])];
    check(plane === PLANES[p] && Math.abs(Number(shownD) - d) < 3e-4,
          `frame ${frame}: the corner's ${plane} boundary value is shown as ${shownD}, not ${PLANES[p]}'s ${d.toFixed(4)}`);
    check(side === (d < 0 ? 'outside' : 'inside'), `frame ${frame}: d = ${shownD} against ${plane} is said to be ${side}`);
    if (d < 0) outside.push(PLANES[p]);
  });
  const said = outside.length === 0 ? 'Inside all six planes.' : outside.length === 1 ? `Outside the ${outside[0]} plane.`
    : `Outside the ${outside.slice(0, -1).join(', ')} and ${outside[outside.length - 1]} planes.`;
  check(corner.steps[5].includes(said), `frame ${frame}: the corner is outside ${outside.join(', ') || 'no plane'}, but its journey says: ${corner.steps[5]}`);
}

// The numbers of "(a, b, c, d)" in a step's words.
const numbersIn = words => (words.match(/\(([^)]*)\)/g) || []).map(group => group.slice(1, -1).split(', ').map(Number));

export const STEP_CHECKS = [
  {
    name: 'a pass opens large by a click, a tap and Enter on its diagram, named by its plane and its inside, and closes again',
    async run(t) {
      const page = await t.open();
      await page.goTo(30);
      await openPass(page, 'left');
      const shown = await shownPass(t.engine);
      check(shown.title === 'left: inside where x \u2265 -w, that is w + x \u2265 0', `the left pass is titled "${shown.title}"`);
      await page.click('#pass-close');
      await waitUntil(async () => !(await shownPass(t.engine)).open, 'the pass to close');
      check(await t.engine.evaluate(() => document.activeElement.getAttribute('data-stage')) === 'left',
            'closing the pass does not give the focus back to its diagram');
      // Enter on the focused diagram of another pass.
      await t.engine.evaluate(() => document.querySelector('#panel .diagram[data-stage="top"]').focus());
      await page.key('Enter');
      await waitUntil(async () => (await shownPass(t.engine)).title.startsWith('top: inside where y \u2264 w, that is w - y'),
                      'Enter on the top pass\'s diagram to open it');
      check(await t.engine.evaluate(() => document.activeElement.id) === 'stepper', 'the opened pass\'s stepper does not have the focus');
      // A second click on the open pass's diagram closes it.
      await page.click('#panel .diagram[data-stage="top"]');
      await waitUntil(async () => !(await shownPass(t.engine)).open, 'a second click to close the pass');
      if (!t.engine.can.touch) {
        step(`${t.engine.name}'s driver sends touch as a mouse: the tap is not checked`);
        return;
      }
      const [x, y] = await page.centreOf('#panel .diagram[data-stage="far"]');
      await t.engine.pointer('touch', [{move: [x, y]}, {down: 'left'}, {up: 'left'}]);
      await waitUntil(async () => (await shownPass(t.engine)).title.startsWith('far:'), 'a tap to open the far pass');
    },
  },
  {
    name: 'frame 19\'s left pass stepped edge by edge: each step as the contract computes it, and the last step\'s output clipToPlane\'s, bit for bit',
    async run(t) {
      const page = await t.open();
      await page.goTo(FIRST_BEHIND);
      await openPass(page, 'left');
      let shown = await shownPass(t.engine);
      checkBoundaryValues(shown, 0, FIRST_BEHIND);
      const edges = shown.vertices.length;
      check(edges === 4 && shown.edge === 0 && shown.backDisabled, `the left pass opens at edge ${shown.edge} of ${edges}`);
      const kinds = [], behind = [];
      for (let edge = 0; edge < edges; ++edge) {
        if (edge) {
          await page.click('#edge-on');
          await waitUntil(async () => (shown = await shownPass(t.engine)).edge === edge, `Next edge to go to edge ${edge}`);
        }
        checkStep(shown, FIRST_BEHIND);
        kinds.push(shown.kind);
        if (shown.words.includes('behind the eye (w < 0)')) behind.push(edge);
        check(shown.addedRows <= 2, `edge ${edge} marks ${shown.addedRows} rows as its own`);
      }
      check(kinds.includes('entering') && kinds.includes('leaving'), `frame 19's left pass has the cases ${kinds}`);
      check(behind.length === 2, `the corner behind the eye is named in ${behind.length} steps, not the 2 edges it ends or starts`);
      check(shown.onDisabled, 'Next edge is still usable at the last edge');
      check(shown.words.includes('That was the last edge'), `the last edge says: ${shown.words}`);
      const pass = await t.engine.evaluate(() => orlavaneDebug.bits(orlavaneDebug.trace()[1]));
      check(shown.output.map(r => r.slice(0, 4).join(',')).join(';') === pass,
            'after the last edge, the output is not the polygon clipToPlane wrote for the left pass');
      // Every other pass of the frame: each vertex's d, by its plane's formula.
      for (let plane = 1; plane < 6; ++plane) {
        await openPass(page, PLANES[plane]);
        await waitUntil(async () => (shown = await shownPass(t.engine)).title.startsWith(PLANES[plane]), `the ${PLANES[plane]} pass`);
        checkBoundaryValues(shown, plane, FIRST_BEHIND);
      }
    },
  },
  {
    name: 'the arrow keys, Home and End step while the stepper has the focus; each step is said in one sentence, politely',
    async run(t) {
      const page = await t.open();
      await page.goTo(30);
      await openPass(page, 'right');
      await t.engine.evaluate(() => document.getElementById('stepper').focus());
      const edge = async () => (await shownPass(t.engine)).edge;
      await page.key('ArrowRight');
      await waitUntil(async () => await edge() === 1, 'ArrowRight to step to edge 1');
      await page.key('ArrowDown');
      await waitUntil(async () => await edge() === 2, 'ArrowDown to step on to edge 2');
      await page.key('ArrowUp');
      await waitUntil(async () => await edge() === 1, 'ArrowUp to step back to edge 1');
      await page.key('End');
      const last = (await shownPass(t.engine)).vertices.length - 1;
      await waitUntil(async () => await edge() === last, `End to step to edge ${last}`);
      await page.key('ArrowRight');
      await page.key('ArrowLeft');
      await waitUntil(async () => await edge() === last - 1, 'ArrowLeft to step back');
      await page.key('Home');
      await waitUntil(async () => await edge() === 0, 'Home to step to edge 0');
      const shown = await shownPass(t.engine);
      check(shown.live === 'polite', `the step's sentence is in a live region that is ${shown.live}`);
      check(shown.said.split('. ').length === 1 && shown.said.endsWith('.'), `the screen reader is told more than a sentence: "${shown.said}"`);
    },
  },
  {
    name: 'a corner followed: this frame\'s matrix, its world and clip coordinates the program\'s, its ring on the red outline\'s corner',
    async run(t) {
      const page = await t.open();
      await page.goTo(29);
      // The corner farthest in front of the eye: in front at frame 30 too, so drawn there.
      const chosen = await t.engine.evaluate(() => {
        const square = orlavaneDebug.trace()[0];
        return square.indexOf(square.reduce((a, b) => (b.w > a.w ? b : a)));
      });
      await page.click(`#corner-choice input[value="${chosen}"]`);
      await waitUntil(async () => (await shownCorner(t.engine)).shown, 'the corner\'s journey');
      await page.click('#on-button');  // the journey follows the frame
      await waitUntil(async () => await page.frame() === 30, 'frame 30');
      await page.frames(1);
      const corner = await shownCorner(t.engine);
      const [model, world, , clip] = [0, 2, 3, 4].map(i => numbersIn(corner.steps[i]).pop());
      const m = corner.matrices[0].map(Number);  // row by row
      const carried = [0, 1, 2, 3].map(r => m[4 * r] * model[0] + m[4 * r + 1] * model[1] + m[4 * r + 2] * model[2] + m[4 * r + 3] * model[3]);
      carried.forEach((c, r) => check(Math.abs(c - world[r]) < 2e-3,
                                      `frame 30: the model matrix shown times corner ${chosen} gives ${carried}, not its world coordinates ${world}`));
      const program = await t.engine.evaluate(i => orlavaneDebug.trace()[0][i], chosen);
      ['x', 'y', 'z', 'w'].forEach((c, k) => check(Math.abs(program[c] - clip[k]) < 1e-4,
                                                   `frame 30: corner ${chosen}'s clip coordinates shown ${clip}, the clipper's input (${Object.values(program)})`));
      checkCornerBounds(corner, clip, 30);
      // The ring, in both views, on the red outline's corner.
      for (const view of ['world', 'clip-space']) {
        if (view === 'clip-space') await page.key('space');
        await page.frames(2);
        const marked = await shownCorner(t.engine);
        check(marked.marked, `${view} view: the corner is not ringed on the canvas`);
        await t.engine.evaluate(() => { document.getElementById('corner-mark').style.visibility = 'hidden'; });
        const picture = await page.still();
        await t.engine.evaluate(() => { document.getElementById('corner-mark').style.visibility = ''; });
        const [x, y] = marked.at.map(Math.round);
        let red = false;
        for (let dx = -3; dx <= 3; ++dx) for (let dy = -3; dy <= 3; ++dy) red = red || picture.is(x + dx, y + dy, RED);
        check(red, `${view} view: the ring at (${x}, ${y}) is not on the red outline`);
      }
    },
  },
  {
    name: 'a corner behind the eye: dividing would put it on the wrong side, and it is not ringed',
    async run(t) {
      const page = await t.open();
      await page.goTo(FIRST_BEHIND);
      const behind = await t.engine.evaluate(() => orlavaneDebug.trace()[0].findIndex(v => v.w < 0));
      await page.click(`#corner-choice input[value="${behind}"]`);
      await waitUntil(async () => (await shownCorner(t.engine)).shown, 'the corner\'s journey');
      const corner = await shownCorner(t.engine);
      check(corner.text.includes('behind the eye') && corner.text.includes('opposite side'),
            `frame 19, corner ${behind} (w < 0) says: ${corner.steps[corner.steps.length - 1]}`);
      checkCornerBounds(corner, numbersIn(corner.steps[4]).pop(), FIRST_BEHIND);
      check(!corner.marked, 'a corner behind the eye is ringed on the canvas');
    },
  },
  {
    name: 'a link to a pass, an edge and a corner opens them; the address follows each step; an edge the pass lacks is named',
    async run(t) {
      const page = await Page.open(t.engine, t.url + '#frame=19&view=world&pitch=0&yaw=0&pass=left&edge=2&corner=3');
      await waitUntil(async () => {
        const shown = await shownPass(t.engine);
        return shown.open && shown.title.startsWith('left') && shown.edge === 2;
      }, 'the link\'s left pass at edge 2');
      check((await shownCorner(t.engine)).steps[0].includes('(1.0000, -1.0000'), 'the link does not follow corner 3');
      await page.click('#edge-on');
      await waitUntil(() => t.engine.evaluate(() => location.hash.includes('pass=left&edge=3&corner=3')), 'the address to name edge 3');
      await t.engine.evaluate(() => { location.hash = 'frame=19&view=world&pitch=0&yaw=0&pass=top&edge=9'; });
      const note = await waitUntil(() => t.engine.evaluate(() => {
        const n = document.getElementById('link-note');
        return !n.hidden && n.textContent;
      }), 'a note on an edge the pass lacks');
      check(note.includes('edge=9 is not an edge of the top pass'), `the page says: ${note}`);
      await waitUntil(async () => (await shownPass(t.engine)).title.startsWith('top') && (await shownPass(t.engine)).edge === 0,
                      'the top pass at edge 0');
      check((await shownCorner(t.engine)).shown === false, 'a link without a corner left the corner followed');
    },
  },
];
