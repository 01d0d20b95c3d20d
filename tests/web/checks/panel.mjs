// The panel of the clipper's passes: its seven diagrams follow the frames and hold still while
// paused; on frames where every pass cuts the polygon, each pass is the one its caption names
// (its crossing points on its own plane, its kept vertices from its input, its counts in and
// out), and each diagram shades the side beyond its plane; the final polygon is, bit for bit,
// clipPolygon's for the frame and lands on the blue outline in both views; a square wholly
// outside empties it; its button hides and shows it.

import {BLUE} from '../image.mjs';
import {check, step, waitUntil} from '../harness.mjs';
import {AXES, PLANES, SIGNS, fromBits} from './shared.mjs';

// Frames of the motion where every pass makes crossing points, and which between them change the
// vertex count in every pass (frame 30: left, right, top, near, far; frame 100: bottom).
const CUT_FRAMES = [30, 100];
const COT_15 = 1 / Math.tan(15 * Math.PI / 180);
const FRUSTUM = [-0.25, 0.25, -0.25, 0.25, 0.25, 1.0];
// Tall enough that the seven diagrams are wholly in view at the top of the page, for a picture of them.
const TALL = 900;

function captions(engine) {
  return engine.evaluate(() => [...document.querySelectorAll('#panel .diagrams .caption')].map(c => c.textContent));
}

async function panelShot(engine) {
  const box = await engine.evaluate(() => {
    const r = document.querySelector('#panel .diagrams').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  return engine.screenshot(box);
}

// The final polygon as the panel's table holds it: the exact float bits of x, y, z, w.
function tablePolygon(engine) {
  return engine.evaluate(() => [...document.querySelectorAll('#clipped tbody tr')].map(r =>
    [...r.querySelectorAll('td[data-bits]')].map(c => c.getAttribute('data-bits'))));
}

// What clipPolygon returns for this frame's clip-space vertices, as float bits.
function clipPolygonOfFrame(engine) {
  return engine.evaluate(() => orlavaneDebug.bits(orlavaneDebug.clippedFrame()));
}

// The trace the panel drew (its stages, each vertex with its crossing mark), and each diagram's
// mapping from (a, w) to its pixels.
function drawnTrace(engine) {
  return engine.evaluate(() => orlavaneDebug.drawnTrace());
}

// Where a point (a, w) of diagram s lands in a screenshot of the diagrams.
async function diagramPixel(engine, s, a, w, view) {
  const at = await engine.evaluate(i => {
    const grid = document.querySelector('#panel .diagrams').getBoundingClientRect();
    const r = document.querySelectorAll('#panel .diagrams .diagram canvas')[i].getBoundingClientRect();
    return [r.left - grid.left + 1, r.top - grid.top + 1];  // inside the 1 px border
  }, s);
  return [Math.round(at[0] + view.half + a * view.scale), Math.round(at[1] + view.half - w * view.scale)];
}

function windowPixel([x, y, z, w]) {
  const depth = 8 * w - z;  // minus the eye's z after the camera's translation by (0, 0, -8)
  return [(x * COT_15 / depth + 1) * 128, (1 - y * COT_15 / depth) * 128];
}

function landsOnBlue(image, pixel, reach = 2) {
  const px = Math.floor(pixel[0]), py = Math.floor(pixel[1]);
  for (let x = Math.max(0, px - reach); x <= Math.min(image.width - 1, px + reach); ++x)
    for (let y = Math.max(0, py - reach); y <= Math.min(image.height - 1, py + reach); ++y)
      if (image.is(x, y, BLUE)) return true;
  return false;
}

function frustumInverse(l, r, b, t, n, f) {
  return [[(r - l) / (2 * n), 0, 0, (r + l) / (2 * n)], [0, (t - b) / (2 * n), 0, (t + b) / (2 * n)],
          [0, 0, 0, -1], [0, 0, -(f - n) / (2 * f * n), (f + n) / (2 * f * n)]];
}

async function checkLanding(page, polygon, view) {
  const image = await page.still();
  const inverse = frustumInverse(...FRUSTUM);
  const points = view === 'world' ? polygon.map(v => inverse.map(row => row.reduce((s, c, k) => s + c * v[k], 0)))
                                  : polygon.map(([x, y, z, w]) => [x, y, -z, w]);  // drawn under the mirror of z
  points.forEach((point, i) => {
    const pixel = windowPixel(point);
    check(landsOnBlue(image, pixel), `${view} view: vertex ${i} of the panel's polygon lands at ${pixel}, off the blue outline`);
  });
}

// Each pass as drawn: its crossing points lie on its own plane, its other vertices are vertices
// of its input, and its caption gives the counts in and out. Returns the passes that cut.
function checkPasses(stages, names, frame) {
  const cut = new Set();
  const tolerance = v => 1e-5 * Math.max(1, Math.abs(v.w));
  for (let p = 0; p < 6; ++p) {
    const input = stages[p], output = stages[p + 1], a = AXES[p], sign = SIGNS[p];
    check(names[p + 1] === `${PLANES[p]}: ${input.length} \u2192 ${output.length}`,
          `frame ${frame}: the ${PLANES[p]} pass is captioned "${names[p + 1]}", not ${input.length} \u2192 ${output.length}`);
    output.forEach((v, i) => {
      if (v.crossing) {
        cut.add(PLANES[p]);
        check(Math.abs(v[a] - sign * v.w) <= tolerance(v),
              `frame ${frame}: crossing point ${i} of the ${PLANES[p]} pass (${a} = ${v[a]}, w = ${v.w}) is not on ${a} = ${sign < 0 ? '-' : ''}w`);
      } else {
        check(input.some(u => Object.is(u.x, v.x) && Object.is(u.y, v.y) && Object.is(u.z, v.z) && Object.is(u.w, v.w)),
              `frame ${frame}: vertex ${i} of the ${PLANES[p]} pass is marked as kept but is no vertex of its input`);
      }
    });
  }
  return cut;
}

export const PANEL_CHECKS = [
  {
    name: 'the panel: seven diagrams, the polygon entering the clipper and the six passes by name; they follow the frames and hold still while paused',
    async run(t) {
      const page = await t.open({height: TALL});
      const names = await captions(t.engine);
      check(names.length === 7, `${names.length} diagrams, not 7`);
      check(names[0].startsWith('entering:'), `the first diagram is '${names[0]}'`);
      PLANES.forEach((plane, i) => check(names[i + 1].startsWith(plane + ':') && names[i + 1].includes('\u2192'),
                                         `'${names[i + 1]}' is not the ${plane} pass with counts in and out`));
      const first = await panelShot(t.engine), firstNames = JSON.stringify(names);
      await waitUntil(async () => !(await panelShot(t.engine)).equals(first), 'the diagrams to change');
      await waitUntil(async () => JSON.stringify(await captions(t.engine)) !== firstNames, 'the counts to change');
      await page.key('backslash');
      await page.still();
      const held = await panelShot(t.engine), heldNames = JSON.stringify(await captions(t.engine));
      await page.frames(10);
      check((await panelShot(t.engine)).equals(held) && JSON.stringify(await captions(t.engine)) === heldNames,
            'the panel changed while paused');
    },
  },
  {
    name: 'each pass is the one its caption names: crossing points on its plane, kept vertices from its input, counts in and out (frames that cut every plane)',
    async run(t) {
      const page = await t.open();
      const cut = new Set(), changed = new Set();
      for (const frame of CUT_FRAMES) {
        await page.goTo(frame);
        const {stages} = await drawnTrace(t.engine);
        checkPasses(stages, await captions(t.engine), frame).forEach(p => cut.add(p));
        for (let p = 0; p < 6; ++p) if (stages[p].length !== stages[p + 1].length) changed.add(PLANES[p]);
      }
      // The frames were chosen for this; should the motion ever change, say so rather than pass.
      check(cut.size === 6, `the chosen frames cut only ${[...cut].join(', ')}`);
      check(changed.size === 6, `the chosen frames change the count only in ${[...changed].join(', ')}`);
    },
  },
  {
    name: 'each diagram shades the side beyond its plane, and not the inside',
    async run(t) {
      const page = await t.open({height: TALL});
      await page.goTo(CUT_FRAMES[0]);
      const {views} = await drawnTrace(t.engine);
      const picture = await panelShot(t.engine);
      const shaded = ([r, g, b]) => r > g + 10 && g === b && r > 200;  // the light red wash over white
      for (let p = 0; p < 6; ++p) {
        const view = views[p + 1], reach = view.half / view.scale, sign = SIGNS[p];
        // Points at w below the middle, on either side of the two diagonals: (a, w) with
        // a = sign * 0.6 reach is beyond (w - sign * a < 0); a = -sign * 0.6 reach is inside.
        const count = async a => {
          let n = 0;
          for (const w of [-0.2, -0.3, -0.4, -0.5, -0.6]) {
            const [x, y] = await diagramPixel(t.engine, p + 1, a * reach, w * reach, view);
            n += shaded(picture.pixel(x, y));
          }
          return n;
        };
        const beyond = await count(sign * 0.85), inside = await count(-sign * 0.85);
        check(beyond >= 4, `the ${PLANES[p]} diagram shades ${beyond} of 5 points beyond its plane`);
        check(inside <= 1, `the ${PLANES[p]} diagram shades ${inside} of 5 points inside its plane`);
      }
    },
  },
  {
    name: 'the final polygon is clipPolygon\'s for the frame, bit for bit, and lies on the blue outline in both views',
    async run(t) {
      const page = await t.open();
      await page.goTo(CUT_FRAMES[0]);
      const polygon = await tablePolygon(t.engine);
      check(polygon.length, 'the frame\'s final polygon is empty');
      check(polygon.map(v => v.join(',')).join(';') === await clipPolygonOfFrame(t.engine),
            'the panel\'s final polygon differs from clipPolygon\'s');
      const last = (await captions(t.engine))[6].split('\u2192').pop().trim();
      check(last === String(polygon.length), `the far pass says ${last} vertices, the table has ${polygon.length}`);
      const floats = polygon.map(v => v.map(fromBits));
      await checkLanding(page, floats, 'world');
      await page.key('space');
      await checkLanding(page, floats, 'clip-space');
      check(JSON.stringify(await tablePolygon(t.engine)) === JSON.stringify(polygon), 'the view switch changed the panel\'s polygon');
    },
  },
  {
    name: 'a square wholly outside: 0 vertices after a pass, an empty final polygon, no blue',
    async run(t) {
      const page = await t.open();
      await page.key('space');
      await t.engine.evaluate(() => orlavaneDebug.placeSquare(0, 3, -0.5));
      await waitUntil(async () => (await tablePolygon(t.engine)).length === 0, 'the final polygon to empty');
      const counts = (await captions(t.engine)).slice(1).map(c => Number(c.split('\u2192').pop()));
      check(counts.includes(0), `no pass ends with 0 vertices: ${counts}`);
      check(await t.engine.evaluate(() => !document.querySelector('#panel .empty').hidden), 'the panel does not say it is empty');
      check((await page.still()).count(BLUE) === 0, 'the clip-space view shows blue with the square wholly outside');
    },
  },
  {
    name: 'the button hides the panel and shows it again; a click leaves space to the program, space or Enter on the focused button press it',
    async run(t) {
      const page = await t.open();
      await page.pause();
      const hidden = () => t.engine.evaluate(() => document.getElementById('panel').hidden);
      await page.click('#panel-toggle');
      await waitUntil(hidden, 'the panel to hide');
      check(await t.engine.evaluate(() => document.getElementById('panel-toggle').getAttribute('aria-expanded')) === 'false',
            'the button does not say the panel is hidden');
      const before = await page.still();
      await page.key('space');
      await page.changesFrom(before, 'space to switch the view after the click');
      check(await hidden(), 'space pressed the button after its click');
      await t.engine.evaluate(() => document.getElementById('panel-toggle').focus());
      await page.key('Enter');
      await waitUntil(async () => !(await hidden()), 'Enter on the focused button to show the panel');
      await page.key('space');
      await waitUntil(hidden, 'space on the focused button to hide the panel');
      step('the view after space on the focused button: unchanged');
      check((await page.view()).clipSpace, 'space on the focused button also switched the view');
    },
  },
];
