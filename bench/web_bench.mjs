// Usage: tools/with-xvfb.sh node bench/web_bench.mjs [build-web/index.html] [LOADS] [ENGINE...]
//
// Figures of the page in each engine (chromium, firefox and webkit by default; see
// tests/web/engines.mjs), printed as one Markdown table:
//   - the page's weight: its one file (the WebAssembly is inside it), and any other request;
//   - navigation to the first drawn frame, the median over LOADS (15) fresh loads;
//   - a frame's cost against an empty frame (clear only) in the same page: the program's display
//     callback and the empty frame in alternating batches, each frame ended with a one-pixel read so
//     that the GPU's work is counted; the medians of the batches;
//   - frames drawn per display refresh, with the panel shown, over five seconds of the running
//     program;
//   - the clipper panel's update in a frame of the moving square, and what a pass open large and a
//     corner followed add to it;
//   - "Next edge" pressed: until its click has answered (the step drawn), and until the next frame
//     the browser shows;
//   - the learner's own polygon of twelve vertices: a vertex moved with the arrow keys and a value
//     typed into its cell, each until its change is drawn;
//   - the lesson's jumps: the first to frame 1,000,000 from the start, until that frame is shown
//     (it replays a million animation steps); then jumps to random frames up to 1,000,000, which
//     the snapshots kept on the way make short, timed in batches (a browser's clock may be as
//     coarse as a millisecond) for the median, and one by one for the worst;
//   - the lesson's questions: a new one made and shown, and an answer checked with its feedback.
// Timed in the page with performance.now(); the machine's speed drifts, so read the ratios.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {ENGINES, launch} from '../tests/web/engines.mjs';
import {Page, waitUntil} from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function firstFrame() {
  const mark = performance.getEntriesByName('orlavane-first-frame')[0];
  return mark ? mark.startTime : null;
}

async function frameRatio() {
  const glut = orlavaneDebug.glut(), gl = document.getElementById('canvas').getContext('webgl');
  cancelAnimationFrame(glut.frameRequest);  // the batches alone, without the frame loop
  const pixel = new Uint8Array(4);
  const sync = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const frames = {program: () => glut.call('display'), empty: () => gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT)};
  const times = {program: [], empty: []};
  for (let batch = 0; batch < 30; ++batch) {
    for (const kind of batch % 2 ? ['empty', 'program'] : ['program', 'empty']) {
      const start = performance.now();
      for (let i = 0; i < 50; ++i) { frames[kind](); sync(); }
      times[kind].push((performance.now() - start) / 50);
    }
    await new Promise(r => setTimeout(r, 0));
  }
  glut.frameRequest = requestAnimationFrame(glut.frame);
  const median = a => a.slice().sort((x, y) => x - y)[a.length >> 1];
  return {program: median(times.program), empty: median(times.empty)};
}

async function framesPerRefresh() {
  const glut = orlavaneDebug.glut();
  let ticks = 0, running = true;
  const tick = () => { if (running) { ++ticks; requestAnimationFrame(tick); } };
  requestAnimationFrame(tick);
  const drawn = glut.framesShown;
  await new Promise(r => setTimeout(r, 5000));
  running = false;
  return {ticks, frames: glut.framesShown - drawn};
}

async function panelUpdate() {
  const batch = [];
  for (let b = 0; b < 15; ++b) {
    const start = performance.now();
    for (let i = 0; i < 100; ++i) orlavaneDebug.redrawPanel();
    batch.push((performance.now() - start) / 100);
    await new Promise(r => setTimeout(r, 0));
  }
  return batch.sort((x, y) => x - y)[batch.length >> 1];
}

// What a frame of the moving square costs the page: the panel alone; with a pass open large; and
// with a corner followed too. Timed over batches, as the panel's update.
async function followingCosts() {
  const costs = {};
  const states = {panel: {pass: null, corner: null}, pass: {pass: 0, edge: 1, corner: null}, corner: {pass: 0, edge: 1, corner: 1}};
  for (const [name, state] of Object.entries(states)) {
    orlavaneDebug.set(state);
    const batch = [];
    for (let b = 0; b < 15; ++b) {
      const start = performance.now();
      for (let i = 0; i < 50; ++i) orlavaneDebug.redrawFrame();
      batch.push((performance.now() - start) / 50);
      await new Promise(r => setTimeout(r, 0));
    }
    costs[name] = batch.sort((x, y) => x - y)[batch.length >> 1];
  }
  orlavaneDebug.set({pass: null, corner: null});
  return costs;
}

// "Next edge" pressed: the time its click takes to answer (the step drawn, its words written),
// and the time until the next frame the browser shows after it; median and worst of 60 presses.
async function stepAnswers() {
  orlavaneDebug.set({pass: 0, edge: 0});
  const button = document.getElementById('edge-on'), back = document.getElementById('edge-back');
  const answer = [], shown = [];
  for (let i = 0; i < 60; ++i) {
    const start = performance.now();
    (button.disabled ? back : button).click();
    answer.push(performance.now() - start);
    await new Promise(r => requestAnimationFrame(() => r()));
    shown.push(performance.now() - start);
    if (button.disabled) orlavaneDebug.set({edge: 0});
  }
  orlavaneDebug.set({pass: null});
  const sorted = a => a.slice().sort((x, y) => x - y);
  return {answer: {median: sorted(answer)[30], worst: sorted(answer)[59]}, shown: {median: sorted(shown)[30], worst: sorted(shown)[59]}};
}

// The learner's own polygon of twelve vertices, with a pass open: the time from an input to its
// change drawn (the polygon clipped again, every figure redrawn), for a vertex moved with the arrow
// keys and for a value typed into its cell; median and worst of 60 each.
async function polygonAnswers() {
  const twelve = Array.from({length: 12}, (_, i) => {
    const a = 2 * Math.PI * i / 12, r = i % 2 ? 0.6 : 1.4;
    return [Math.fround(r * Math.cos(a)), Math.fround(r * Math.sin(a)), Math.fround(0.3 * Math.cos(3 * a)), Math.fround(1 + 0.4 * Math.sin(a))];
  });
  document.getElementById('polygon-mode').click();
  orlavaneDebug.set({polygon: twelve, pass: 0, edge: 3});
  const times = {keys: [], typed: []};
  for (let i = 0; i < 60; ++i) {
    const handle = document.querySelector('#pass-handles .handle[data-vertex="4"]');
    let start = performance.now();
    handle.dispatchEvent(new KeyboardEvent('keydown', {key: i % 2 ? 'ArrowLeft' : 'ArrowRight', bubbles: true}));
    times.keys.push(performance.now() - start);
    await new Promise(r => requestAnimationFrame(() => r()));
    const input = document.querySelector('#polygon-table input[data-vertex="7"][data-coordinate="1"]');
    input.value = String(0.5 + (i % 5) / 10);
    start = performance.now();
    input.dispatchEvent(new Event('change', {bubbles: true}));
    times.typed.push(performance.now() - start);
    await new Promise(r => requestAnimationFrame(() => r()));
  }
  document.getElementById('polygon-mode').click();
  orlavaneDebug.set({pass: null});
  const sorted = a => a.slice().sort((x, y) => x - y);
  return {keys: {median: sorted(times.keys)[30], worst: sorted(times.keys)[59]},
          typed: {median: sorted(times.typed)[30], worst: sorted(times.typed)[59]}};
}

// The lesson's questions, every kind in its chapter: "Another one" pressed, until the new question
// is made (the program's search for its moment, the moment played, its words and its way of
// answering drawn) and until the next frame shown; then an answer checked, until its feedback is
// drawn. Median and worst of six of each kind.
async function questionTimes() {
  const kinds = [['clip-w', 'projection'], ['outside-planes', 'inequalities'], ['edge-case', 'one-edge'], ['crossing-t', 'one-edge'],
                 ['crossing-place', 'six-planes'], ['pass-count', 'six-planes'], ['behind-sides', 'behind'],
                 ['world-z', 'back-to-world'], ['divide-first', 'divide-first'], ['right-fill', 'pixels'], ['guard-fate', 'hardware']];
  const times = {made: [], shown: [], checked: []};
  const frame = () => new Promise(r => requestAnimationFrame(() => r()));
  for (const [kind, chapter] of kinds) {
    location.hash = `chapter=${chapter}&question=${kind}.1`;
    while (!orlavaneDebug.question() || orlavaneDebug.question().kind !== kind) await frame();
    for (let i = 0; i < 6; ++i) {
      let start = performance.now();
      document.getElementById('question-another').click();
      times.made.push(performance.now() - start);
      await frame();
      times.shown.push(performance.now() - start);
      const number = document.getElementById('question-number'), choice = document.querySelector('#question-answer input');
      if (number) number.value = '0,5';
      else if (choice) choice.click();
      start = performance.now();
      document.getElementById('question-check').click();
      times.checked.push(performance.now() - start);
      await frame();
    }
  }
  const sorted = a => a.slice().sort((x, y) => x - y);
  const figure = a => ({median: sorted(a)[a.length >> 1], worst: sorted(a)[a.length - 1]});
  return {made: figure(times.made), shown: figure(times.shown), checked: figure(times.checked)};
}

// The chapter "Write it yourself": the editor's library run and the editor made as the chapter
// first opens; a worker started until its script runs, median and worst of 20;
// the whole table of cases graded with a correct function in it (from "Run the tests" to its
// report), median and worst of 10.
async function writeTimes() {
  const frame = () => new Promise(r => requestAnimationFrame(() => r()));
  const opened = performance.now();
  location.hash = 'chapter=write';
  while (orlavaneDebug.code() === null) await frame();
  const editor = performance.now() - opened;
  const starts = [];
  for (let i = 0; i < 20; ++i) starts.push(await orlavaneDebug.workerStart());
  const solution = document.getElementById('code-solution');
  solution.click();
  solution.click();
  while (!/output\.push\(p\.slice/.test(orlavaneDebug.code())) await frame();
  const graded = [];
  for (let i = 0; i < 10; ++i) {
    const before = orlavaneDebug.grading();
    document.getElementById('code-run').click();
    while (!orlavaneDebug.grading() || (before && orlavaneDebug.grading().run === before.run) || document.getElementById('code-run').disabled) await frame();
    graded.push(orlavaneDebug.grading().milliseconds);
  }
  const sorted = a => a.slice().sort((x, y) => x - y);
  const figure = a => ({median: sorted(a)[a.length >> 1], worst: sorted(a)[a.length - 1]});
  return {editor, start: figure(starts), graded: figure(graded), agree: orlavaneDebug.grading().agree === orlavaneDebug.grading().total};
}

// A chapter of figures drawn from the program each frame: "To the pixels" (its three pictures,
// once its search for each pipeline's worst frame has ended, a piece of frames at a time between
// the page's frames) or "What GPUs do instead" (the strategy's triangles, a triangle rasterized
// without clipping, the shared edges, once the shared edge is counted over its frames). From the
// chapter opened until then; then its figures read from the program and drawn again for each of
// 60 new frames, median and worst.
async function chapterTimes(chapter) {
  const frame = () => new Promise(r => requestAnimationFrame(() => r()));
  const ready = chapter === 'pixels' ? () => { const w = orlavaneDebug.pixels().worst; return w && w.searched === w.last; }
    : () => !!orlavaneDebug.gpu().symmetry;
  const redraw = chapter === 'pixels' ? orlavaneDebug.redrawPixels : orlavaneDebug.redrawGpu;
  const opened = performance.now();
  location.hash = `chapter=${chapter}`;
  while (orlavaneDebug.state().chapter !== chapter || !ready()) await frame();
  const open = performance.now() - opened;
  const redraws = [];
  for (let i = 0; i < 60; ++i) {
    orlavaneDebug.goToFrame(1000 + 7 * i);
    const start = performance.now();
    redraw();
    redraws.push(performance.now() - start);
  }
  const sorted = redraws.sort((x, y) => x - y);
  return {open, median: sorted[sorted.length >> 1], worst: sorted[sorted.length - 1]};
}

// From the start, paused: the first jump to a million, until it is on the canvas.
function firstJump() {
  return new Promise(resolve => {
    const start = performance.now();
    orlavaneDebug.goTo(1000000, () => {
      const drawn = orlavaneDebug.framesShown();
      const shown = () => orlavaneDebug.framesShown() > drawn ? resolve(performance.now() - start) : requestAnimationFrame(shown);
      shown();
    });
  });
}

function laterJumps() {
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const target = () => Math.floor(random() * 1000001);
  const batches = [];
  for (let b = 0; b < 25; ++b) {
    const start = performance.now();
    for (let i = 0; i < 20; ++i) orlavaneDebug.goToFrame(target());
    batches.push((performance.now() - start) / 20);
  }
  let worst = 0;
  for (let i = 0; i < 500; ++i) {
    const start = performance.now();
    orlavaneDebug.goToFrame(target());
    worst = Math.max(worst, performance.now() - start);
  }
  return {median: batches.sort((x, y) => x - y)[batches.length >> 1], worst};
}

async function measure(engineName, url, loads) {
  const engine = await launch(engineName);
  try {
    const firstFrames = [];
    for (let i = 0; i < loads; ++i) {
      await engine.open(url, {width: 1000, height: 800});
      firstFrames.push(await waitUntil(() => engine.evaluate(firstFrame), 'the first frame'));
    }
    const page = await Page.open(engine, url, {width: 1000, height: 800, size: [256, 256]});
    const requests = await engine.evaluate(() => performance.getEntriesByType('resource').filter(r => !r.name.startsWith('data:')).length);
    const refresh = await engine.evaluate(framesPerRefresh);
    const panel = await engine.evaluate(panelUpdate);
    const ratio = await engine.evaluate(frameRatio);
    await page.pause();
    await page.goTo(30);
    const following = await engine.evaluate(followingCosts);
    const steps = await engine.evaluate(stepAnswers);
    const polygon = await engine.evaluate(polygonAnswers);
    const jump = await engine.evaluate(firstJump);
    const jumps = await engine.evaluate(laterJumps);
    const questions = await engine.evaluate(questionTimes);
    const write = await engine.evaluate(writeTimes);
    const pixels = await engine.evaluate(chapterTimes, 'pixels');
    const gpu = await engine.evaluate(chapterTimes, 'hardware');
    firstFrames.sort((a, b) => a - b);
    return {firstFrame: firstFrames[firstFrames.length >> 1], requests, refresh, panel, ratio, following, steps, polygon, jump, jumps,
            questions, write, pixels, gpu};
  } finally {
    await engine.close();
  }
}

async function main(args) {
  const pageFile = args[0] || path.join(here, '..', 'build-web', 'index.html');
  const loads = Number(args[1] || 15);
  const engines = args.length > 2 ? args.slice(2) : ENGINES;
  const url = pathToFileURL(path.resolve(pageFile)).href;
  const html = fs.readFileSync(pageFile, 'utf8'), size = Buffer.byteLength(html);
  const held = /<script type="text\/plain" id="editor-library">([\s\S]*?)<\/script>/.exec(html);
  const editorSize = held ? Buffer.byteLength(held[1]) : 0, editorZipped = held ? zlib.gzipSync(held[1], {level: 9}).length : 0;
  const withoutEditorZipped = zlib.gzipSync(held ? html.replace(held[1], '') : html, {level: 9}).length;
  const figures = {};
  for (const name of engines) figures[name] = await measure(name, url, loads);
  const ms = v => `${v < 10 ? v.toFixed(1) : v.toFixed(0)} ms`;
  const us = v => `${(v * 1000).toFixed(0)} us`;
  const rows = [
    ['page weight: index.html, the one file it loads, without the code editor\'s library (gzip)',
     () => `${((size - editorSize) / 1000).toFixed(0)} kB (${(withoutEditorZipped / 1000).toFixed(0)} kB)`, 'at most 400 kB'],
    ['the code editor\'s library, held in the page unrun (gzip)', () => `${(editorSize / 1000).toFixed(0)} kB (${(editorZipped / 1000).toFixed(0)} kB)`,
     'at most 350 kB'],
    ['other requests', f => String(f.requests), '0'],
    [`navigation to the first drawn frame (median of ${loads} loads)`, f => ms(f.firstFrame), 'at most 1 s'],
    ['program frame / empty frame, each ended by a one-pixel read',
     f => `${us(f.ratio.program)} / ${us(f.ratio.empty)} = ${(f.ratio.program / f.ratio.empty).toFixed(1)}x`, ''],
    ['frames drawn per display refresh, panel shown (5 s)',
     f => `${f.refresh.frames} / ${f.refresh.ticks} = ${(f.refresh.frames / Math.max(1, f.refresh.ticks)).toFixed(2)}`, '1'],
    ['clipper panel\'s update per frame (trace, seven diagrams, table)', f => us(f.panel), 'at most 1 ms'],
    ['a frame of the moving square: panel / with a pass open / and a corner followed',
     f => `${us(f.following.panel)} / ${us(f.following.pass)} / ${us(f.following.corner)}`, 'well under a refresh (16 ms)'],
    ['"Next edge": its click answered, median / worst of 60', f => `${ms(f.steps.answer.median)} / ${ms(f.steps.answer.worst)}`, 'under 16 ms'],
    ['"Next edge": to the next frame shown, median / worst', f => `${ms(f.steps.shown.median)} / ${ms(f.steps.shown.worst)}`, 'one refresh'],
    ['12-vertex polygon, a vertex moved with a key: to the change drawn, median / worst',
     f => `${ms(f.polygon.keys.median)} / ${ms(f.polygon.keys.worst)}`, 'under 16 ms'],
    ['12-vertex polygon, a value typed into a cell: to the change drawn, median / worst',
     f => `${ms(f.polygon.typed.median)} / ${ms(f.polygon.typed.worst)}`, 'under 16 ms'],
    ['first jump to frame 1,000,000, until it is shown', f => ms(f.jump), 'at most 1 s'],
    ['later jumps to random frames up to 1,000,000: median / worst', f => `${ms(f.jumps.median)} / ${ms(f.jumps.worst)}`, 'at most 16 ms'],
    ['a new question made and shown ("Another one", every kind): its click answered, median / worst of 66',
     f => `${ms(f.questions.made.median)} / ${ms(f.questions.made.worst)}`, 'at most 50 ms'],
    ['the same, to the next frame shown, median / worst', f => `${ms(f.questions.shown.median)} / ${ms(f.questions.shown.worst)}`, ''],
    ['an answer checked and its feedback drawn, median / worst of 66', f => `${ms(f.questions.checked.median)} / ${ms(f.questions.checked.worst)}`,
     'at most 16 ms'],
    ['chapter 9 first opened: the editor\'s library run and the editor made', f => ms(f.write.editor), ''],
    ['a worker started, until its script runs, median / worst of 20', f => `${ms(f.write.start.median)} / ${ms(f.write.start.worst)}`, 'at most 50 ms'],
    ['the whole table of cases graded, a correct function in it, median / worst of 10',
     f => `${ms(f.write.graded.median)} / ${ms(f.write.graded.worst)}${f.write.agree ? '' : ' (not all agreed!)'}`, 'at most 200 ms'],
    ['chapter 10: the worst frame of each pipeline found in the first 2,048 frames, from the chapter opened',
     f => ms(f.pixels.open), ''],
    ['chapter 10: the three big-pixel pictures redrawn for a new frame, median / worst of 60',
     f => `${ms(f.pixels.median)} / ${ms(f.pixels.worst)}`, 'at most 8 ms / 16 ms'],
    ['chapter 11 opened, its shared edge counted over 2,048 frames the first time', f => ms(f.gpu.open), ''],
    ['chapter 11: its figures (the strategy\'s triangles, a triangle rasterized without clipping, the shared edges) redrawn for a new frame, median / worst of 60',
     f => `${ms(f.gpu.median)} / ${ms(f.gpu.worst)}`, 'at most 8 ms / 16 ms'],
  ];
  console.log(`| Figure | ${engines.join(' | ')} | Goal |`);
  console.log(`|---|${engines.map(() => '---|').join('')}---|`);
  for (const [label, value, goal] of rows) console.log(`| ${label} | ${engines.map(e => value(figures[e])).join(' | ')} | ${goal} |`);
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
