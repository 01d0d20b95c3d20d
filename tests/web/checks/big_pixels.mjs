// Chapter 10, to the pixels, as a learner uses it: the three pictures the program's, drawn in the
// program's colours; a pixel chosen by pointer and by keys, its numbers shown and said; the wrong
// pipelines chosen, each drawing what the program draws; the frames where each goes most wrong,
// found and followed; polygons that fill nothing saying why; the question of which picture is
// right keeping the pictures' names back; the chapter in German.

import {Page, check, waitUntil} from '../harness.mjs';
import {inLanguage, noProblems} from './shared.mjs';

// The figure as the page shows it, and the program's own pictures of the polygon shown now.
function shownPixels(engine, cell = -1) {
  return engine.evaluate(c => {
    const shown = orlavaneDebug.pixels(c);
    const now = shown.pictures.map(p => p && orlavaneDebug.readPixels(p.pipeline));
    const table = document.getElementById('pixels-cell');
    return {
      shown, state: orlavaneDebug.state(), captions: [0, 1, 2].map(i => document.getElementById(`pixels-caption-${i}`).textContent),
      labels: [0, 1, 2].map(i => document.getElementById(`pixels-${i}`).getAttribute('data-pipeline')),
      now: now.map(p => p && {pipeline: p.pipeline, covered: p.covered, apart: p.apart, note: p.note, cell: c >= 0 ? p.cells[c] : null}),
      tableShown: !table.hidden, rows: [...table.tBodies[0].rows].map(r => [...r.cells].map(d => d.textContent)),
      caption: table.caption ? table.caption.textContent : '', said: document.getElementById('pixels-said').textContent,
      saidLive: document.getElementById('pixels-said').getAttribute('aria-live'),
      note: document.getElementById('pixels-note').textContent, worst: document.getElementById('pixels-worst').textContent,
      searched: Number(document.getElementById('pixels-worst').getAttribute('data-searched')),
      links: [...document.querySelectorAll('#pixels-worst a')].map(a => ({pipeline: a.getAttribute('data-pipeline'),
                                                                        frame: Number(a.getAttribute('data-frame')), text: a.parentElement.textContent})),
    };
  }, cell);
}

async function openChapter(t, fragment, options = {}) {
  const page = await Page.open(t.engine, `${t.url}#${fragment}`, {size: null, width: 1280, height: 1000, ...options});
  await waitUntil(async () => {
    const s = await shownPixels(t.engine);
    return s.state.chapter === 'pixels' && s.state.paused && !s.state.jumping && s.shown.pictures.every(p => p) ? s : null;
  }, `the chapter at #${fragment}`);
  return page;
}

// The picture's pixels as the browser shows them: a cell's centre, read from a screenshot of the page.
async function drawnColour(engine, slot, cell) {
  const [x, y] = await engine.evaluate((s, c) => {
    const canvas = document.getElementById(`pixels-${s}`);
    scrollTo(0, 0);
    const r = canvas.getBoundingClientRect(), n = 32, size = r.width / n;
    return [Math.round(r.left + (c % n + 0.5) * size), Math.round(r.top + (Math.floor(c / n) + 0.5) * size)];
  }, slot, cell);
  return (await engine.screenshot([x, y, 1, 1])).pixel(0, 0);
}

const byte = v => Math.round(Math.min(1, Math.max(0, v)) * 255);

/** A cell both pictures fill, away from their edges, where the two colours differ most. */
function mostApartCell(right, other) {
  let best = -1, apart = 0;
  for (let i = 0; i < right.cells.length; ++i) {
    const a = right.cells[i], b = other.cells[i], row = Math.floor(i / 32), col = i % 32;
    if (!a.covered || !b.covered || row < 1 || row > 30 || col < 1 || col > 30) continue;
    const around = [i - 1, i + 1, i - 32, i + 32].every(j => right.cells[j].covered);
    const d = Math.max(Math.abs(a.colour.r - b.colour.r), Math.abs(a.colour.g - b.colour.g), Math.abs(a.colour.b - b.colour.b));
    if (around && d > apart) [best, apart] = [i, d];
  }
  return best;
}

export const BIG_PIXEL_CHECKS = [
  {
    name: 'to the pixels: the chapter from its link, its three pictures the program\'s and drawn in its colours; a pixel chosen by pointer and by keys, its numbers shown and said',
    async run(t) {
      const page = await openChapter(t, 'chapter=pixels');
      let s = await shownPixels(t.engine);
      check(s.shown.pictures.map(p => p.pipeline).join() === 'right,affine,divided-t', `the pictures are ${s.shown.pictures.map(p => p.pipeline)}`);
      check(JSON.stringify(s.shown.pictures.map(p => [p.covered, p.apart])) === JSON.stringify(s.now.map(p => [p.covered, p.apart])),
            'the pictures are not the program\'s pictures of the frame');
      check(s.shown.pictures[0].covered > 100 && s.shown.pictures[1].apart > 0, `the chapter's frame shows little: ${JSON.stringify(s.shown.pictures)}`);
      check(s.captions[1].includes(`${s.shown.pictures[1].apart} pixels visibly off`), `the affine picture's caption: ${s.captions[1]}`);
      // Drawn as the program colours it: where the right and affine pictures differ most, each
      // shows its own colour.
      const [right, affine] = await t.engine.evaluate(() => ['right', 'affine'].map(p => orlavaneDebug.readPixels(p)));
      const cell = mostApartCell(right, affine);
      check(cell >= 0, 'no cell where the two pictures differ');
      for (const [slot, pixels] of [[0, right], [1, affine]]) {
        const drawn = await drawnColour(t.engine, slot, cell), c = pixels.cells[cell].colour;
        const expected = [byte(c.r), byte(c.g), byte(c.b)];
        check(drawn.every((v, k) => Math.abs(v - expected[k]) <= 3), `picture ${slot} draws cell ${cell} as ${drawn}, the program's colour is ${expected}`);
      }
      // A pixel chosen with the pointer: its numbers, a row per picture, the program's.
      const [x, y] = await t.engine.evaluate(c => {
        const canvas = document.getElementById('pixels-1');
        canvas.scrollIntoView({block: 'center'});
        const r = canvas.getBoundingClientRect(), size = r.width / 32;
        return [r.left + (c % 32 + 0.5) * size, r.top + (Math.floor(c / 32) + 0.5) * size];
      }, cell);
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {up: 'left'}]);
      s = await waitUntil(async () => {
        const now = await shownPixels(t.engine, cell);
        return now.state.pixelsCell === cell && now.tableShown ? now : null;
      }, 'the pixel chosen with the pointer');
      const fixed = v => v.toLocaleString('en', {minimumFractionDigits: 3, maximumFractionDigits: 3});
      const c = s.now[0].cell;
      check(s.rows.length === 3 && s.rows[0][4] === [c.colour.r, c.colour.g, c.colour.b].map(fixed).join(', '),
            `the right picture's row says ${s.rows[0]}, the program's colour is ${JSON.stringify(c.colour)}`);
      check(s.rows[0][1] === c.weights.map(fixed).join(', '), `the weights said are ${s.rows[0][1]}, the program's ${c.weights}`);
      check(s.rows[1][2] === '\u2013' && s.rows[1][3] === '\u2013', `the affine row shows 1/w and A/w: ${s.rows[1]}`);
      check(s.caption.includes(`column ${cell % 32}, row ${Math.floor(cell / 32)}`), `the table's caption: ${s.caption}`);
      check(s.saidLive === 'polite' && s.said.includes(`column ${cell % 32}, row ${Math.floor(cell / 32)}`), `said: ${s.said}`);
      // With the keys: one to the right, one down, four to the left, and to the row's start.
      await t.engine.evaluate(() => document.getElementById('pixels-grid').focus());
      for (const [key, shift, to] of [['ArrowRight', false, cell + 1], ['ArrowDown', false, cell + 33], ['ArrowLeft', true, cell + 29],
                                      ['Home', false, (Math.floor(cell / 32) + 1) * 32]]) {
        await page.key(key, {shift});
        await waitUntil(async () => (await shownPixels(t.engine)).state.pixelsCell === to, `${shift ? 'Shift+' : ''}${key} to choose pixel ${to}`);
      }
      await noProblems(page, 'the pixels chapter');
    },
  },
  {
    name: 'to the pixels: each wrong pipeline chosen draws what the program draws; the frames where each goes most wrong are found, said and followed',
    async run(t) {
      const page = await openChapter(t, 'chapter=pixels');
      for (const pipeline of ['divide-first', 'no-near', 'divided-t']) {
        await page.click(`#pixels-choice input[value="${pipeline}"]`);
        const s = await waitUntil(async () => {
          const now = await shownPixels(t.engine);
          return now.shown.pictures[2] && now.shown.pictures[2].pipeline === pipeline ? now : null;
        }, `the third picture to show ${pipeline}`);
        check(s.labels[2] === pipeline && s.now[2].covered === s.shown.pictures[2].covered && s.now[2].apart === s.shown.pictures[2].apart,
              `${pipeline}: the picture is not the program's`);
      }
      // The chapter's frame has a corner behind the eye: dividing first draws almost nothing there.
      const first = await t.engine.evaluate(() => orlavaneDebug.readPixels('divide-first'));
      check(first.apart > 100, `dividing first is off in only ${first.apart} pixels at the chapter's frame`);
      const s = await waitUntil(async () => {
        const now = await shownPixels(t.engine);
        return now.searched === 2048 && now.links.length === 4 ? now : null;
      }, 'the search for the worst frames to end', 120);
      check(s.worst.startsWith('Where each goes most wrong in the first 2,048 frames'), `the search says: ${s.worst}`);
      const affine = s.links.find(l => l.pipeline === 'affine');
      await page.click('#pixels-worst a[data-pipeline="affine"]');
      const there = await waitUntil(async () => {
        const now = await shownPixels(t.engine);
        return now.state.frame === affine.frame && now.state.chapter === 'pixels' && !now.state.jumping ? now : null;
      }, `the link to frame ${affine.frame}`);
      const apart = there.shown.pictures[1].apart;
      check(affine.text.includes(`${apart.toLocaleString('en')} pixels visibly off`), `the link says "${affine.text}", the picture is ${apart} apart`);
      // No frame of the search is further apart: a few of them looked at through the page.
      for (const frame of [19, 731, 928]) {
        const other = await t.engine.evaluate(f => {
          orlavaneDebug.goToFrame(f);
          return orlavaneDebug.readPixels('affine').apart;
        }, frame);
        check(other <= apart, `frame ${frame} is ${other} pixels apart, more than the worst frame's ${apart}`);
      }
      await noProblems(page, 'the worst frames');
    },
  },
  {
    name: 'to the pixels: a polygon through the eye, and one of a single point, fill nothing and say why, with no colour that is no number',
    async run(t) {
      for (const [polygon, said] of [['0,0,0,0;0.5,0,0,1;0,0.5,0,1', 'a vertex at w = 0 lands nowhere'],
                                     ['0.2,0.2,0,1;0.2,0.2,0,1;0.2,0.2,0,1', 'every vertex lies on one line or at one point']]) {
        const page = await Page.open(t.engine, `${t.url}#chapter=pixels&frame=19&view=world&pitch=0&yaw=0&polygon=${polygon}`,
                                     {size: null, width: 1280, height: 1000});
        const s = await waitUntil(async () => {
          const now = await shownPixels(t.engine);
          return now.state.polygon && now.shown.pictures.every(p => p) && now.note ? now : null;
        }, `the pictures of the polygon ${polygon}`);
        check(s.note.includes(said), `the polygon ${polygon}: the page says "${s.note}"`);
        check(s.shown.pictures.every(p => p.covered === 0) && s.captions.every(c => c.includes('nothing filled')),
              `the polygon ${polygon} fills ${s.shown.pictures.map(p => p.covered)} pixels`);
        await noProblems(page, `the polygon ${polygon}`);
      }
    },
  },
  {
    name: 'to the pixels: "which picture is right?" names the pictures only by their place, and their numbers wait, until it is answered; in German, the pictures and their numbers the German way',
    async run(t) {
      const page = await openChapter(t, 'chapter=pixels&question=right-fill.4711');
      const asked = await waitUntil(async () => {
        const now = await shownPixels(t.engine);
        return now.shown.asking ? now : null;
      }, 'the question\'s pictures');
      check(asked.captions.every((c, i) => c.startsWith(`Picture ${i + 1}:`)) && asked.labels.every(l => !l),
            `before the answer the pictures are named: ${asked.captions} / ${asked.labels}`);
      await t.engine.evaluate(() => orlavaneDebug.set({pixelsCell: 500}));
      const waiting = await shownPixels(t.engine);
      check(!waiting.tableShown && waiting.said.includes('wait'), 'a pixel\'s numbers are shown before the answer');
      await page.click('#question-show');
      const shown = await waitUntil(async () => {
        const now = await shownPixels(t.engine);
        return !now.shown.asking && now.tableShown ? now : null;
      }, 'the pictures named after the answer');
      const order = shown.shown.pictures.map(p => p.pipeline);
      check(order.slice().sort().join() === 'affine,divided-t,right' && shown.labels.join() === order.join(),
            `the question's pictures are ${order}`);
      // In German: the chapter's pictures and a pixel's numbers.
      await inLanguage(t.engine, 'de', async () => {
        await t.engine.evaluate(() => { location.hash = 'chapter=pixels'; });
        const de = await waitUntil(async () => {
          const now = await shownPixels(t.engine, 500);
          return now.state.language === 'de' && !now.state.question && now.tableShown && now.captions[0].includes('Pixel gefüllt') ? now : null;
        }, 'the pictures in German');
        const c = de.now[0].cell;
        const fixed = v => v.toLocaleString('de', {minimumFractionDigits: 3, maximumFractionDigits: 3});
        check(de.rows[0][4] === [c.colour.r, c.colour.g, c.colour.b].map(fixed).join(', ') && de.rows[0][4].includes(','),
              `the colour in German: ${de.rows[0][4]}`);
        check(de.caption.startsWith('Pixel in Spalte'), `the table's caption in German: ${de.caption}`);
      });
      await noProblems(page, 'the question of the pixels');
    },
  },
];
