// The page for everyone: no violation that axe-core (the accessibility engine) finds, every control
// reached and used from the keyboard alone with a visible focus, and words for the picture.

import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

import {withErrorRecorder} from '../engines.mjs';
import {Page, check, serve, step, waitUntil} from '../harness.mjs';
import {CHAPTER_IDS} from './chapters.mjs';
import {frameView, pageView, runScript, setLanguage} from './shared.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function axeViolations(view) {
  await runScript(view, axeSource, 'axe');
  return view.evaluate(async () => {
    const result = await axe.run(document, {resultTypes: ['violations']});
    return result.violations.map(v => `${v.id} (${v.impact}): ${v.help}, at ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join('; ')}`);
  });
}

// The states the page's figures can be in, each reached as a reader reaches it (a link, a typed
// cell, an answer) and named; `ready` says when it is there and `then` makes its change, each a
// function run in the page with `args`.
const STATES = [
  {name: 'running', fragment: null},
  {name: 'a pass open and stepped, a corner followed', fragment: 'frame=30&view=world&pitch=0&yaw=0&pass=left&edge=1&corner=0',
   ready: () => !document.getElementById('pass-view').hidden && !document.getElementById('corner-journey').hidden},
  {name: 'the learner\'s polygon with a cell refused, its vertices\' handles in a pass',
   fragment: 'frame=19&view=world&pitch=0&yaw=0&pass=near&edge=0&polygon=0.5,0.5,0,1;-0.5,0.5,0,1;0,-0.5,0,-1',
   ready: () => document.querySelectorAll('#pass-handles .handle').length === 3,
   then: () => {
     const input = document.querySelector('#polygon-table input');
     input.value = 'abc';
     input.dispatchEvent(new Event('change', {bubbles: true}));
     return document.getElementById('polygon-message').classList.contains('refused');
   }},
  ...CHAPTER_IDS.map(id => ({name: `chapter ${id}`, fragment: `chapter=${id}`, ready: c => orlavaneDebug.state().chapter === c, args: [id]})),
  // A question unanswered (a point to place), answered wrong (a number), right (a choice), and shown.
  ...[['unanswered', 'six-planes', 'crossing-place.5', () => true],
      ['answered wrong', 'projection', 'clip-w.5', () => {
        const field = document.getElementById('question-number');
        field.value = 'abc';
        document.getElementById('question-check').click();
        field.value = '1234';
        document.getElementById('question-check').click();
        return !!orlavaneDebug.question().verdict;
      }],
      ['answered right', 'one-edge', 'edge-case.5', () => {
        document.querySelectorAll('#question-answer input')[orlavaneDebug.questionAnswer().answer].click();
        document.getElementById('question-check').click();
        return !!orlavaneDebug.question().verdict;
      }],
      ['shown', 'six-planes', 'pass-count.5', () => {
        document.getElementById('question-show').click();
        return !!orlavaneDebug.question().verdict;
      }]]
    .map(([name, chapter, question, then]) => ({
      name: `a question ${name}`, fragment: `chapter=${chapter}&question=${question}`,
      ready: () => !!orlavaneDebug.question() && orlavaneDebug.question().frame === orlavaneDebug.state().frame, then,
    })),
];

// Every state in both languages, at the viewport's width: what axe-core finds, each named by where.
async function everyState(view, width) {
  const found = [];
  for (const state of STATES) {
    if (state.fragment) {
      await view.evaluate(f => { location.hash = f; }, state.fragment);
      await waitUntil(async () => await view.evaluate(() => orlavaneDebug.state().paused && !orlavaneDebug.state().jumping) &&
                                  await view.evaluate(state.ready, ...(state.args || [])), `${state.name} at ${width} px`);
      if (state.then) await waitUntil(() => view.evaluate(state.then), `${state.name}: its change`);
    }
    for (const language of ['en', 'de']) {
      await setLanguage(view, language);
      found.push(...(await axeViolations(view)).map(v => `${width} px, ${language}, ${state.name}: ${v}`));
    }
  }
  // The reader's choice is kept: the checks after this one find the page in English.
  await setLanguage(view, 'en');
  return found;
}

function axeAt(width) {
  return {
    name: `axe-core finds no violation at ${width} px: running, a pass open and a corner followed, the learner's polygon with a cell refused, every chapter, in English and German`,
    async run(t) {
      const height = width < 500 ? 740 : 900;
      let found;
      if (width >= 447 || t.engine.can.narrow) {
        await Page.open(t.engine, t.url, {width, height, size: null, mobile: width < 500});
        const wide = await t.engine.evaluate(() => innerWidth);
        check(wide === width, `the page's viewport is ${wide} px wide, not ${width}`);
        found = await everyState(pageView(t.engine), width);
      } else {
        step(`${t.engine.name}'s window is no narrower than 447 px: the page is looked at in a ${width} x ${height} frame`);
        const folder = fs.mkdtempSync(path.join(t.scratch, 'narrow-'));
        withErrorRecorder(t.pageFile, folder);
        fs.writeFileSync(path.join(folder, 'narrow.html'), `<!DOCTYPE html><html lang="en"><title>narrow</title><body style="margin:0">` +
          `<iframe title="Orlavane" src="index.html" style="border:0;width:${width}px;height:${height}px"></iframe>`);
        const server = await serve(folder);
        try {
          await t.engine.open(server.url('narrow.html'), {width: 500, height: height + 60});
          const view = frameView(t.engine);
          await waitUntil(() => view.evaluate(() => !!(window.orlavaneDebug && orlavaneDebug.framesShown() > 0)), 'the page in the frame to draw');
          found = await everyState(view, width);
        } finally {
          await server.stop();
        }
      }
      check(found.length === 0, 'axe-core found:\n      ' + [...new Set(found)].join('\n      '));
    },
  };
}

export const A11Y_CHECKS = [
  axeAt(360),
  axeAt(1280),
  axeAt(1920),
  {
    name: 'every control is reached with Tab, in the order it is seen, with a visible focus',
    async run(t) {
      const page = await t.open();
      await page.goTo(30);
      await t.engine.evaluate(() => { document.activeElement && document.activeElement.blur(); });
      // Every control shown, in the page's order; of a group of radio buttons, the one checked,
      // as Tab reaches a group once.
      const wanted = await t.engine.evaluate(() => [...document.querySelectorAll('button, input, select, a[href], [tabindex="0"]')]
        .filter(e => !e.disabled && !e.hidden && e.getClientRects().length && !(e.type === 'radio' && !e.checked))
        .map(e => e.id || e.getAttribute('data-stage') || `${e.name}=${e.value}`));
      const reached = [];
      for (let i = 0; i < wanted.length + 3; ++i) {
        await page.key('Tab');
        const focused = await t.engine.evaluate(() => {
          const e = document.activeElement, style = getComputedStyle(e);
          return {id: e.id || e.getAttribute('data-stage') || (e.name ? `${e.name}=${e.value}` : ''),
                  outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2};
        });
        if (!focused.id || reached.includes(focused.id)) break;
        check(focused.outline, `#${focused.id} shows no focus outline when reached with Tab`);
        reached.push(focused.id);
      }
      check(JSON.stringify(reached) === JSON.stringify(wanted),
            `Tab reached ${reached.join(', ')}; the page's controls are ${wanted.join(', ')}`);
    },
  },
  {
    name: 'the canvas is a picture with words that say what it shows, in either view',
    async run(t) {
      const page = await t.open();
      const words = () => t.engine.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const described = canvas.getAttribute('aria-describedby');
        return {role: canvas.getAttribute('role'), label: canvas.getAttribute('aria-label'),
                description: described ? document.getElementById(described).textContent : ''};
      });
      const world = await words();
      check(world.role === 'img' && world.label, `the canvas has role ${world.role} and label ${world.label}`);
      check(/World view/.test(world.description) && /frustum/.test(world.description),
            `the canvas's words do not say what the world view shows: "${world.description}"`);
      await page.key('space');
      await waitUntil(async () => /Clip-space view/.test((await words()).description), 'the words to follow the view');
      check(/cube/.test((await words()).description), 'the words for the clip-space view do not mention the cube');
    },
  },
];
