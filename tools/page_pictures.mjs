// Usage: node tools/page_pictures.mjs [build-web/index.html] [docs] [NAME]
//
// With NAME, only the pictures whose file names contain it.
// Makes the README's pictures of the page, from the real page in Debian's headless Chromium, each
// at a moment given by a link, so that they are the same on every run:
//   page.png             the page at a desktop's size, at frame 333 with the camera turned by the
//                        native pictures' drag of (40, 30) pixels;
//   page-phone.png       the same moment on a phone held upright (360 x 740, twice the pixels);
//   page-fullscreen.png  full screen on a 1280 x 720 screen;
//   lecture-*.png        the moments of the README's "Using it in a lecture";
//   pass-stepped.png     frame 19's left pass, stepped to its second edge;
//   corner-followed.png  a corner followed through every matrix, ringed on the canvas;
//   preset-*.png         two of the learner's presets, clipped pass by pass;
//   chapter-*.png        each chapter of the lesson;
//   question-wrong.png   a question of chapter 3 answered wrongly: its feedback, and the figure that
//                        shows the answer;
//   write-failing.png    chapter 9: a clipToPlane with its cases swapped, its first failing case;
//   pixels-fills.png     chapter 10: the three fills of frame 1,413 side by side, a pixel chosen;
//   gpu-chapter.png      chapter 11 at frame 19: the guard band's triangles, a triangle rasterized
//                        without clipping;
//   handout.png          the first page of the printed lesson (Chromium's PDF, drawn by pdftoppm).
// Run tools/web.sh first (it builds the page and installs the test clients this uses).

import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {execFileSync} from 'node:child_process';
import os from 'node:os';

import {launch} from '../tests/web/engines.mjs';
import {Page, waitUntil} from '../tests/web/harness.mjs';
import {CHAPTER_IDS} from '../tests/web/checks/chapters.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// The native pictures' drag: 40 and 30 pixels of a 256-pixel window, at 180 degrees a window.
const TURN = 'pitch=21.09375&yaw=28.125';

export const LECTURE = [
  {file: 'lecture-behind.png', fragment: `frame=19&view=world&${TURN}`},
  {file: 'lecture-four-planes.png', fragment: 'frame=199&view=clip&pitch=0&yaw=0'},
  {file: 'lecture-divide-first.png', fragment: 'frame=731&view=world&pitch=0&yaw=0'},
  {file: 'lecture-stepped.png', fragment: 'frame=19&view=world&pitch=0&yaw=0&pass=left&edge=1&corner=1'},
];

// A figure of the page, cut out: the element's box, widened to take in another's.
async function figure(engine, selectors, margin = 8) {
  return engine.evaluate((list, m) => {
    scrollTo(0, 0);
    const boxes = list.map(s => document.querySelector(s).getBoundingClientRect());
    const left = Math.min(...boxes.map(b => b.left)) - m, top = Math.min(...boxes.map(b => b.top)) - m;
    const right = Math.max(...boxes.map(b => b.right)) + m, bottom = Math.max(...boxes.map(b => b.bottom)) + m;
    return [Math.max(0, left), Math.max(0, top), right - Math.max(0, left), bottom - Math.max(0, top)];
  }, selectors, margin);
}

async function showMoment(engine, url, fragment, options) {
  const page = await Page.open(engine, `${url}#${fragment}`, {...options, size: null});
  // A chapter's link alone takes the chapter's own frame.
  const named = /frame=(\d+)/.exec(fragment);
  await waitUntil(async () => (!named || await page.frame() === Number(named[1])) && !(await page.view()).animating &&
                              !(await engine.evaluate(() => orlavaneDebug.state().jumping)), `the moment of #${fragment}`);
  await page.frames(2);
  await page.still();
  // No focus ring, no caret: the picture of the page as it is read.
  await engine.evaluate(() => { document.activeElement && document.activeElement.blur(); scrollTo(0, 0); });
  return page;
}

// A picture of the page, in 64 colours (ImageMagick's convert, of the headless group): a third of
// the bytes, and the page's flat colours unchanged to the eye.
let only = '';

async function save(engine, box, file) {
  if (!path.basename(file).includes(only)) return;
  fs.writeFileSync(file, (await engine.screenshot(box)).toPng());
  execFileSync('convert', [file, '-colors', '64', `PNG8:${file}`]);
  console.log(file);
}

// Pictures of parts of the page put side by side, top-aligned, on white.
async function saveSideBySide(engine, boxes, file) {
  if (!path.basename(file).includes(only)) return;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orlavane-side-'));
  try {
    const parts = [];
    for (const [i, box] of boxes.entries()) {
      parts.push(path.join(scratch, `${i}.png`));
      fs.writeFileSync(parts[i], (await engine.screenshot(box)).toPng());
    }
    execFileSync('convert', ['-background', 'white', ...parts, '+append', '-colors', '64', `PNG8:${file}`]);
    console.log(file);
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

async function main(args) {
  const pageFile = args[0] || path.join(here, '..', 'build-web', 'index.html');
  const docs = args[1] || path.join(here, '..', 'docs');
  only = args[2] || '';
  const wanted = (/** @type {string} */ name) => name.includes(only);
  const url = pathToFileURL(path.resolve(pageFile)).href;
  const engine = await launch('chromium');
  try {
    if (wanted('page.png')) {
      await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 1280, height: 860});
      await save(engine, [0, 0, 1280, 860], path.join(docs, 'page.png'));
    }
    if (wanted('page-phone.png')) {
      await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 360, height: 740, mobile: true, scale: 2});
      await save(engine, [0, 0, 360, 740], path.join(docs, 'page-phone.png'));
    }
    if (wanted('page-fullscreen.png')) {
      const page = await showMoment(engine, url, `frame=333&view=world&${TURN}`, {width: 1280, height: 720});
      await page.click('#fullscreen-button');
      await waitUntil(() => engine.evaluate(() => !!document.fullscreenElement), 'full screen');
      await page.frames(3);
      await engine.evaluate(() => document.activeElement && document.activeElement.blur());
      await save(engine, [0, 0, 1280, 720], path.join(docs, 'page-fullscreen.png'));
    }

    for (const moment of LECTURE.filter(m => wanted(m.file))) {
      await showMoment(engine, url, moment.fragment, {width: 1280, height: 1080});
      await save(engine, [0, 0, 1280, 1080], path.join(docs, moment.file));
    }

    // Inside a pass, and one corner: the figures cut out of a tall page.
    if (wanted('pass-stepped.png')) {
      await showMoment(engine, url, 'frame=19&view=world&pitch=0&yaw=0&pass=left&edge=1', {width: 1280, height: 1700});
      await save(engine, await figure(engine, ['#pass-view']), path.join(docs, 'pass-stepped.png'));
    }
    if (wanted('corner-followed.png')) {
      await showMoment(engine, url, 'frame=60&view=world&pitch=0&yaw=0&corner=0', {width: 1280, height: 1700});
      await save(engine, await figure(engine, ['#stage .canvas-box', '#corner-view']), path.join(docs, 'corner-followed.png'));
    }

    // A question answered wrongly: the question with its feedback, beside the pass that shows the
    // answer. The chapter's words above it are set aside for the picture.
    if (wanted('question-wrong.png')) {
      const page = await Page.open(engine, `${url}#chapter=one-edge&question=edge-case.4711`, {width: 1280, height: 1400, size: null});
      await waitUntil(() => engine.evaluate(() => !!orlavaneDebug.question() && orlavaneDebug.question().frame === orlavaneDebug.state().frame),
                      'the question');
      await engine.evaluate(() => {
        const right = orlavaneDebug.questionAnswer().answer;
        document.querySelectorAll('#question-answer input')[(right + 1) % 4].click();
        document.getElementById('question-check').click();
        document.getElementById('chapter-text').classList.add('set-aside');
      });
      await page.frames(2);
      await engine.evaluate(() => { document.activeElement && document.activeElement.blur(); scrollTo(0, 0); });
      await saveSideBySide(engine, [await figure(engine, ['#question']), await figure(engine, ['#pass-view'])],
                           path.join(docs, 'question-wrong.png'));
    }

    // Chapter 9: a clipToPlane with its cases swapped, run, its first failing case drawn.
    if (wanted('write-failing.png')) {
      const page = await Page.open(engine, `${url}#chapter=write`, {width: 1280, height: 1800, size: null});
      await waitUntil(() => engine.evaluate(() => orlavaneDebug.code() !== null), 'the editor');
      await engine.evaluate(() => {
        const solution = document.getElementById('code-solution');
        solution.click();
        solution.click();
      });
      await waitUntil(() => engine.evaluate(() => /p\.slice/.test(orlavaneDebug.code())), 'the solution in the editor');
      await engine.evaluate(() => {
        orlavaneDebug.setCode(orlavaneDebug.code().replace('if (dP >= 0) output.push', 'if (dP < 0) output.push'));
        document.getElementById('code-note').textContent = '';
        document.getElementById('code-run').click();
      });
      await waitUntil(() => engine.evaluate(() => !!orlavaneDebug.grading()), 'the tests');
      await page.frames(2);
      await engine.evaluate(() => { document.activeElement && document.activeElement.blur(); scrollTo(0, 0); });
      await save(engine, await figure(engine, ['#code-view']), path.join(docs, 'write-failing.png'));
    }

    // Chapter 10: the three fills, a pixel chosen and its numbers.
    if (wanted('pixels-fills.png')) {
      await showMoment(engine, url, 'chapter=pixels', {width: 1280, height: 1400});
      await engine.evaluate(() => orlavaneDebug.set({pixelsCell: 17 * 32 + 20}));
      await waitUntil(() => engine.evaluate(() => !document.getElementById('pixels-cell').hidden), 'the pixel\'s numbers');
      await engine.evaluate(() => {
        scrollTo(0, 0);
        for (const id of ['pixels-worst', 'pixels-keys']) document.getElementById(id).classList.add('set-aside');
      });
      await save(engine, await figure(engine, ['#pixels-view']), path.join(docs, 'pixels-fills.png'));
    }
    // Chapter 11: the guard band's triangles, and a triangle rasterized without clipping.
    if (wanted('gpu-chapter.png')) {
      await showMoment(engine, url, 'chapter=hardware', {width: 1280, height: 2400});
      await engine.evaluate(() => {
        scrollTo(0, 0);
        for (const e of document.querySelectorAll('#gpu-view > :nth-child(n+13)')) e.classList.add('set-aside');
      });
      await save(engine, await figure(engine, ['#gpu-view']), path.join(docs, 'gpu-chapter.png'));
    }

    // Two of the learner's presets, with what each pass and dividing first make of them: wholly
    // behind the eye; not convex. The editor's table between them is set aside for the picture.
    for (const [name, i, pass, shown] of [['behind-all', 3, '', '[data-figure="divideFirst"]'], ['non-convex', 7, '', '[data-figure="divideFirst"]']]
      .filter(([name]) => wanted(`preset-${name}.png`))) {
      await showMoment(engine, url, `frame=19&view=world&pitch=0&yaw=0${pass}`, {width: 1280, height: 1700});
      await engine.evaluate(() => document.getElementById('polygon-mode').click());
      await engine.evaluate(n => document.querySelector(`#polygon-presets button[data-preset="${n}"]`).click(), i);
      await engine.evaluate(() => {
        document.activeElement && document.activeElement.blur();
        document.getElementById('polygon-view').classList.add('set-aside');
      });
      await save(engine, await figure(engine, ['#panel .diagrams', shown]), path.join(docs, `preset-${name}.png`));
    }

    // Each chapter of the lesson, as a reader meets it.
    for (const [i, id] of CHAPTER_IDS.entries()) {
      if (!wanted(`chapter-${i + 1}-${id}.png`)) continue;
      await showMoment(engine, url, `chapter=${id}`, {width: 1280, height: 900});
      await save(engine, [0, 0, 1280, 900], path.join(docs, `chapter-${i + 1}-${id}.png`));
    }

    // The printed lesson: its first page, as Chromium prints it to PDF, drawn by pdftoppm.
    if (!wanted('handout.png')) return 0;
    execFileSync(path.join(here, 'install-packages.sh'), ['pictures'], {stdio: 'inherit'});
    await showMoment(engine, url, 'chapter=one-edge', {width: 1280, height: 900});
    await engine.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orlavane-handout-'));
    try {
      fs.writeFileSync(path.join(scratch, 'handout.pdf'), await engine.page.pdf({format: 'A4', printBackground: true}));
      execFileSync('pdftoppm', ['-png', '-r', '80', '-f', '2', '-l', '2', '-singlefile', path.join(scratch, 'handout.pdf'),
                                path.join(docs, 'handout')]);
      execFileSync('convert', [path.join(docs, 'handout.png'), '-colors', '64', `PNG8:${path.join(docs, 'handout.png')}`]);
      console.log(path.join(docs, 'handout.png'));
    } finally {
      fs.rmSync(scratch, {recursive: true, force: true});
    }
  } finally {
    await engine.close();
  }
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
