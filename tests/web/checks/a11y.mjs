// The page for everyone: no violation that axe-core (the accessibility engine) finds, every control
// reached and used from the keyboard alone with a visible focus, and words for the picture.

import fs from 'node:fs';
import {createRequire} from 'node:module';

import {Page, check, waitUntil} from '../harness.mjs';
import {CHAPTER_IDS} from './chapters.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function axeViolations(engine) {
  await engine.evaluate(source => { if (!window.axe) (0, eval)(source); }, axeSource);
  return engine.evaluate(async () => {
    const result = await axe.run(document, {resultTypes: ['violations']});
    return result.violations.map(v => `${v.id} (${v.impact}): ${v.help}, at ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join('; ')}`);
  });
}

export const A11Y_CHECKS = [
  {
    name: 'axe-core finds no violation, running and paused, with a pass open and a corner followed, in the learner\'s polygon, with the panel shown and hidden',
    async run(t) {
      const page = await t.open();
      const found = [];
      found.push(...await axeViolations(t.engine));
      await page.goTo(30);
      found.push(...await axeViolations(t.engine));
      // A pass open large, stepped, and a corner followed.
      await page.click('#panel .diagram[data-stage="left"]');
      await page.click('#edge-on');
      await page.click('#corner-choice input[value="0"]');
      await waitUntil(() => t.engine.evaluate(() => !document.getElementById('corner-journey').hidden), 'the corner\'s journey');
      found.push(...await axeViolations(t.engine));
      // The learner's own polygon, a cell refused, and its vertices' handles in the pass opened large.
      await page.click('#polygon-mode');
      await waitUntil(() => t.engine.evaluate(() => !document.getElementById('polygon-editor').hidden), 'the learner\'s polygon');
      await t.engine.evaluate(() => {
        const input = document.querySelector('#polygon-table input');
        input.value = 'abc';
        input.dispatchEvent(new Event('change', {bubbles: true}));
      });
      await waitUntil(() => t.engine.evaluate(() => document.querySelectorAll('#pass-handles .handle').length > 0), 'the handles');
      found.push(...await axeViolations(t.engine));
      await page.click('#polygon-mode');
      await page.click('#panel-toggle');
      await waitUntil(() => t.engine.evaluate(() => document.getElementById('panel').hidden), 'the panel to hide');
      found.push(...await axeViolations(t.engine));
      check(found.length === 0, 'axe-core found:\n      ' + [...new Set(found)].join('\n      '));
    },
  },
  {
    name: 'axe-core finds no violation in any chapter of the lesson, in either language',
    async run(t) {
      const found = [];
      for (const id of CHAPTER_IDS) {
        await Page.open(t.engine, `${t.url}#chapter=${id}`);
        await waitUntil(() => t.engine.evaluate(() => !document.getElementById('lesson').hidden && orlavaneDebug.state().paused),
                        `the chapter ${id}`);
        found.push(...(await axeViolations(t.engine)).map(v => `${id}: ${v}`));
      }
      // The last chapter again, in German.
      await t.engine.evaluate(() => {
        const choice = document.getElementById('language');
        choice.value = 'de';
        choice.dispatchEvent(new Event('change', {bubbles: true}));
      });
      try {
        found.push(...(await axeViolations(t.engine)).map(v => `in German: ${v}`));
      } finally {
        await t.engine.evaluate(() => {
          const choice = document.getElementById('language');
          choice.value = 'en';
          choice.dispatchEvent(new Event('change', {bubbles: true}));
        });
      }
      check(found.length === 0, 'axe-core found:\n      ' + [...new Set(found)].join('\n      '));
    },
  },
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
