// Chapter 11, what GPUs do instead, as a learner uses it: the chapter from its link at a frame with
// a corner behind the eye; each strategy's triangles, its table and its counts the program's; the
// guard band's size chosen by pointer and by keys; a triangle rasterized in homogeneous
// coordinates, its pictures drawn from the program's cells; the shared edge walked both ways; the
// chapter in German.

import {Page, check, waitUntil} from '../harness.mjs';
import {inLanguage, noProblems} from './shared.mjs';

function shownGpu(engine) {
  return engine.evaluate(() => {
    const state = orlavaneDebug.state(), shown = orlavaneDebug.gpu();
    const rows = id => [...document.getElementById(id).tBodies[0].rows].map(r => [...r.cells].map(c => c.textContent));
    return {
      state, shown, now: orlavaneDebug.readStrategy(state.gpuStrategy, state.gpuGuard), square: orlavaneDebug.trace()[0],
      triangles: rows('gpu-triangles'), shared: rows('gpu-shared'), counts: document.getElementById('gpu-counts').textContent,
      guardValue: document.getElementById('gpu-guard-value').textContent, slider: document.getElementById('gpu-guard').value,
      homogeneousSaid: document.getElementById('gpu-homogeneous').textContent, cracks: document.getElementById('gpu-cracks').textContent,
      caption: document.getElementById('gpu-triangles').caption.textContent,
    };
  });
}

async function openChapter(t, fragment = 'chapter=hardware') {
  // Tall enough to hold the whole figure unscrolled: a screenshot's box is then the same in the
  // viewport and in the document, whichever an engine takes.
  const page = await Page.open(t.engine, `${t.url}#${fragment}`, {size: null, width: 1280, height: 2400});
  await waitUntil(async () => {
    const s = await shownGpu(t.engine);
    return s.state.chapter === 'hardware' && s.state.paused && !s.state.jumping && s.shown.result ? s : null;
  }, `the chapter at #${fragment}`);
  return page;
}

// The table's rows as the program's result says them: the fate's words and the counts.
function tableAgrees(s) {
  return s.shown.result.triangles.length === s.triangles.length &&
    s.now.triangles.every((t, k) => s.triangles[k][3] === String(t.vertices.length) && s.triangles[k][4] === String(t.made) &&
                                     s.triangles[k][2].startsWith({culled: 'dropped', sent: 'sent', clipped: 'clipped'}[t.fate]));
}

export const HARDWARE_CHECKS = [
  {
    name: 'what GPUs do: the chapter from its link, a corner behind the eye; each strategy\'s triangles, table and counts the program\'s; the guard band chosen by keys and by pointer',
    async run(t) {
      const page = await openChapter(t);
      let s = await shownGpu(t.engine);
      check(s.square.some(v => v.w < 0) && s.state.frame === 19, `the chapter's frame ${s.state.frame} has no corner behind the eye`);
      check(s.state.gpuStrategy === 'guard-band' && s.state.gpuGuard === 2 && tableAgrees(s), `the guard band's table: ${JSON.stringify(s.triangles)}`);
      const made = s.now.madeBy;
      check(s.counts.includes(`${made['six-planes']} clipping against all six planes`) && s.counts.includes(`${made['guard-band']} with a guard band of 2`) &&
            s.counts.includes(`${made['near-only']} against the near plane alone`), `the counts say: ${s.counts}`);
      // The guard band's size by the keys: one step up, to the end, and back to the start.
      await t.engine.evaluate(() => { const r = document.getElementById('gpu-guard'); r.scrollIntoView({block: 'center'}); r.focus(); });
      for (const [key, guard] of [['ArrowRight', 4], ['End', 16], ['Home', 1], ['ArrowRight', 2]]) {
        await page.key(key);
        s = await waitUntil(async () => {
          const now = await shownGpu(t.engine);
          return now.state.gpuGuard === guard ? now : null;
        }, `${key} to make the guard band ${guard} viewports`);
        check(s.guardValue.startsWith(`${guard} \u00d7`) && tableAgrees(s) && s.caption.includes(`${guard} viewports`),
              `a guard band of ${guard}: "${s.guardValue}", ${s.caption}`);
      }
      // By the pointer: a press near the slider's right end.
      const [x, y] = await t.engine.evaluate(() => {
        const r = document.getElementById('gpu-guard').getBoundingClientRect();
        return [r.left + r.width * 0.97, r.top + r.height / 2];
      });
      await t.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {up: 'left'}]);
      s = await waitUntil(async () => {
        const now = await shownGpu(t.engine);
        return now.state.gpuGuard === 16 ? now : null;
      }, 'a press at the slider\'s end to make the guard band 16 viewports');
      check(s.shown.result.guard === 16 && tableAgrees(s), 'the 16-viewport guard band is not the program\'s');
      // The other strategies.
      for (const strategy of ['near-only', 'six-planes']) {
        await page.click(`#gpu-strategy input[value="${strategy}"]`);
        s = await waitUntil(async () => {
          const now = await shownGpu(t.engine);
          return now.shown.result && now.shown.result.strategy === strategy ? now : null;
        }, `the strategy ${strategy}`);
        check(tableAgrees(s), `${strategy}: the table is not the program's: ${JSON.stringify(s.triangles)}`);
        // Whatever reaches the rasterizer is in front of the eye.
        check(s.now.triangles.every(tr => tr.fate !== 'clipped' || tr.vertices.every(v => v.clip.w >= 0)), `${strategy} sends a vertex behind the eye`);
      }
      check(await t.engine.evaluate(() => document.getElementById('gpu-guard').disabled), 'the guard band can be moved while it is not in use');
      await noProblems(page, 'the strategies');
    },
  },
  {
    name: 'what GPUs do: a triangle rasterized without clipping, its edge functions\' pictures and the cells covered the program\'s, beside clipping first; the shared edge walked both ways; in German',
    async run(t) {
      const page = await openChapter(t);
      for (const k of [1, 0]) {
        await page.click(`#gpu-triangle input[value="${k}"]`);
        const s = await waitUntil(async () => {
          const now = await shownGpu(t.engine);
          return now.state.gpuTriangle === k && now.shown.homogeneous && now.shown.homogeneous.triangle === k ? now : null;
        }, `triangle ${k} rasterized`);
        const h = await t.engine.evaluate(i => orlavaneDebug.readHomogeneous(i), k);
        check(JSON.stringify(h.sides) === JSON.stringify(s.shown.homogeneous.sides), `triangle ${k}: the pictures are not the program's cells`);
        check(s.homogeneousSaid.includes(`cover ${h.covered.toLocaleString('en')} pixels`) &&
              s.homogeneousSaid.includes(h.differ ? `${h.differ} pixels differ` : `the same ${h.clipFirst.toLocaleString('en')}`),
              `triangle ${k}: "${s.homogeneousSaid}"`);
        // The covered picture, drawn: a covered cell in the program's blue, one not covered grey.
        const covered = h.sides.findIndex(v => v & 8), bare = h.sides.findIndex(v => !(v & 8));
        for (const [cell, blue] of [[covered, true], [bare, false]]) {
          if (cell < 0) continue;
          const [x, y] = await t.engine.evaluate(c => {
            const canvas = document.getElementById('gpu-edge-3');
            scrollTo(0, 0);
            const r = canvas.getBoundingClientRect(), size = r.width / 32;
            return [Math.round(r.left + (c % 32 + 0.5) * size), Math.round(r.top + (Math.floor(c / 32) + 0.5) * size)];
          }, cell);
          const [red, green, b] = (await t.engine.screenshot([x, y, 1, 1])).pixel(0, 0);
          check(blue ? b > 150 && red < 80 : Math.abs(red - green) < 10 && red > 200, `triangle ${k}, cell ${cell}: drawn ${[red, green, b]}`);
        }
      }
      // The shared edge: the counts over the square's frames, and this frame's table, the program's.
      const s = await shownGpu(t.engine), sym = s.shown.symmetry;
      check(sym.square.frames === 2048 && s.cracks.includes(`crosses a plane ${sym.square.crossings.toLocaleString('en')} times`) &&
            s.cracks.includes(`apart ${sym.square.differ.toLocaleString('en')} times`), `the shared edge over the frames: ${s.cracks}`);
      check(s.shared.length === Math.max(1, sym.edges.length) &&
            sym.edges.every((e, i) => s.shared[i][4] === (e.same ? 'yes' : 'no') && s.shared[i][5] === (e.snappedTogether ? 'yes' : 'no')),
            `this frame's shared edges: ${JSON.stringify(s.shared)}`);
      if (sym.square.firstSnappedApart !== null) {
        await page.click('#gpu-cracks a');
        await waitUntil(async () => (await shownGpu(t.engine)).state.frame === sym.square.firstSnappedApart, `the link to frame ${sym.square.firstSnappedApart}`);
        const there = await shownGpu(t.engine);
        check(there.shown.symmetry.edges.some(e => !e.snappedTogether), `at frame ${sym.square.firstSnappedApart} no shared edge snaps apart`);
      }
      await inLanguage(t.engine, 'de', async () => {
        const de = await waitUntil(async () => {
          const now = await shownGpu(t.engine);
          return now.state.language === 'de' && now.counts.startsWith('Neue Ecken') ? now : null;
        }, 'the chapter in German');
        check(de.caption.startsWith('Jedes Dreieck') && /Kantenfunktionen bedecken/.test(de.homogeneousSaid), `in German: ${de.caption} / ${de.homogeneousSaid}`);
      });
      await noProblems(page, 'rasterizing without clipping');
    },
  },
];
