// The guided lesson: each chapter opened from its link, its moment what its words say, the figures
// it speaks of shown and live, the rest set aside, its own title and description; the chapters
// read one after another, every figure following; the way in, the way back to the program alone,
// and the place kept across a reload; the page in German with no English left by accident,
// chosen by the reader and kept, or followed from the browser's language; and the lesson printed.

import {Page, check, step, waitUntil} from '../harness.mjs';
import {bitsOf, inLanguage, noProblems} from './shared.mjs';

export const CHAPTER_IDS = ['projection', 'inequalities', 'one-edge', 'six-planes', 'behind', 'back-to-world', 'divide-first', 'yourself', 'write', 'pixels', 'hardware'];

// What the page shows now, and what the program computes now, for the figures.
function shown(engine) {
  return engine.evaluate(() => {
    const state = orlavaneDebug.state(), steps = orlavaneDebug.steps();
    const visible = name => {
      const e = document.querySelector(`[data-figure="${name}"]`);
      return !!e && !e.classList.contains('set-aside') && e.getClientRects().length > 0;
    };
    return {
      state, view: orlavaneDebug.view(), title: document.getElementById('chapter-title').textContent,
      lessonShown: !document.getElementById('lesson').hidden, pageTitle: document.title,
      description: document.querySelector('meta[name="description"]').getAttribute('content'),
      words: document.getElementById('chapter-text').textContent,
      figures: Object.fromEntries(['passes', 'pass', 'corner', 'polygon', 'divideFirst', 'table', 'code', 'pixels', 'gpu'].map(n => [n, visible(n)])),
      gpu: orlavaneDebug.gpu(),
      pixelsShown: orlavaneDebug.pixels().pictures.map(p => p && [p.pipeline, p.covered, p.apart]),
      pixelsNow: orlavaneDebug.pixels().pictures.map(p => p && orlavaneDebug.readPixels(p.pipeline)).map(p => p && [p.pipeline, p.covered, p.apart]),
      input: orlavaneDebug.trace()[0], trace: orlavaneDebug.trace().map(s => s.length),
      cutting: orlavaneDebug.trace().slice(1).filter(s => s.some(v => v.crossing)).length,
      passTitle: document.getElementById('pass-title').textContent, passShown: !document.getElementById('pass-view').hidden,
      stepsShown: steps.steps ? steps.steps.output : null, stepsNow: state.pass === null ? null : orlavaneDebug.stepPass(state.pass).output,
      stepWords: document.getElementById('step-words').textContent,
      corner: orlavaneDebug.corner(), cornerWords: document.getElementById('corner-journey').textContent,
      divideShown: orlavaneDebug.divideFirst(), divideNow: orlavaneDebug.divideFirstNow(),
      clipped: orlavaneDebug.clippedFrame().length,
    };
  });
}

// What each chapter's words say of its moment, held to the program's numbers.
const CLAIMS = {
  'projection': s => s.corner && s.corner.corner === 0 && !s.view.clipSpace && s.corner.clip.w === -s.corner.world.z,
  'inequalities': s => s.corner && s.view.clipSpace && s.corner.d.length === 6 && /w \+ x/.test(s.words),
  'one-edge': s => s.state.pass === 0 && s.trace[1] !== s.trace[0] && /(leaves|enters) the inside/.test(s.stepWords),
  'six-planes': s => s.cutting >= 3 && s.view.clipSpace,
  'behind': s => s.input[1].w < 0 && s.corner && s.corner.corner === 1 && /behind the eye/.test(s.cornerWords) &&
                 /behind the eye/.test(s.stepWords),
  'back-to-world': s => !s.view.clipSpace && s.clipped > 0,
  'divide-first': s => s.divideNow.differs && s.divideNow.behind !== 0,
  'yourself': s => s.state.polygon && s.state.polygon.length === 3 && s.input.some(v => v.w < 0) && s.input.filter(v => v.w > 0).length === 2,
  'write': s => s.figures.code && s.figures.passes && !s.state.polygon && /clipToPlane\(polygon, plane\)/.test(s.words),
  'pixels': s => s.figures.pixels && s.figures.pass && s.figures.table && !s.state.polygon && s.input.some(v => v.w < 0) &&
                 /A\/w and 1\/w/.test(s.words) && s.pixelsShown[1][2] > 0,
  'hardware': s => s.figures.gpu && !s.state.polygon && s.input.some(v => v.w < 0) && /Olano and Greer/.test(s.words) &&
                   s.gpu.result && s.gpu.result.triangles.length === 2 && s.gpu.homogeneous && s.gpu.homogeneous.corners.some(c => c.w < 0),
};

// The figures shown are live: each shows what the program computes now.
function checkLive(s, at) {
  if (s.figures.pass && s.passShown) {
    check(s.stepsShown && bitsOf(s.stepsShown) === bitsOf(s.stepsNow), `${at}: the pass shown is not the program's pass now`);
  }
  if (s.figures.divideFirst) {
    check(JSON.stringify(s.divideShown) === JSON.stringify(s.divideNow), `${at}: the divide-first diagram shows another frame's answers`);
  }
  if (s.figures.pixels) {
    check(JSON.stringify(s.pixelsShown) === JSON.stringify(s.pixelsNow), `${at}: the big pixels show another frame's pictures`);
  }
  if (s.figures.corner && s.corner) {
    check(bitsOf([s.corner.clip]) === bitsOf([s.input[s.corner.corner]]), `${at}: the corner followed is not the square's corner now`);
  }
}

async function openChapter(t, fragment, options = {}) {
  const page = await Page.open(t.engine, `${t.url}#${fragment}`, options);
  await waitUntil(async () => {
    const s = await shown(t.engine);
    return s.lessonShown && s.state.paused && !s.state.jumping ? s : null;
  }, `the chapter of #${fragment}`);
  await page.frames(2);
  return page;
}

export const CHAPTER_CHECKS = [
  {
    name: 'each chapter from its link: its moment what its words say, its figures shown and live, the rest set aside, its title and description',
    async run(t) {
      await t.open();
      const described = new Map([[await t.engine.evaluate(() => document.querySelector('meta[name="description"]').content), 'the program\'s page']]);
      for (const [i, id] of CHAPTER_IDS.entries()) {
        const page = await openChapter(t, `chapter=${id}`);
        const s = await shown(t.engine);
        check(s.title.startsWith(`${i + 1}. `) && s.pageTitle === `${s.title.replace(/^\d+\. /, '')} \u2014 Orlavane`,
              `#chapter=${id}: titled "${s.title}", the page "${s.pageTitle}"`);
        check(s.description.length > 40 && !described.has(s.description),
              `#chapter=${id} has no description of its own: "${s.description}" is ${described.get(s.description) || 'too short'}'s`);
        described.set(s.description, `#chapter=${id}`);
        check(CLAIMS[id](s), `#chapter=${id}, at frame ${s.state.frame}: its moment is not what its words say`);
        const framesSaid = [...s.words.matchAll(/\bframe (\d+)/g)].map(m => Number(m[1]));
        check(framesSaid.every(f => f === s.state.frame), `#chapter=${id} is at frame ${s.state.frame}, its words speak of frame ${framesSaid}`);
        checkLive(s, `#chapter=${id}`);
        check(Object.values(s.figures).some(v => v), `#chapter=${id} shows no figure beside its words`);
        await noProblems(page, `#chapter=${id}`);
      }
    },
  },
  {
    name: 'the chapters one after another: next, previous and the list; every figure follows; a chapter with a moment of its own; back to the program alone; the place kept',
    async run(t) {
      const page = await openChapter(t, 'chapter=projection');
      for (let i = 1; i < CHAPTER_IDS.length; ++i) {
        await page.click('#chapter-next');
        const s = await waitUntil(async () => {
          const now = await shown(t.engine);
          return now.state.chapter === CHAPTER_IDS[i] && now.state.paused && !now.state.jumping ? now : null;
        }, `Next to reach chapter ${CHAPTER_IDS[i]}`);
        await page.frames(2);
        const settled = await shown(t.engine);
        check(CLAIMS[CHAPTER_IDS[i]](settled), `after Next, chapter ${CHAPTER_IDS[i]} at frame ${s.state.frame} is not at its moment`);
        checkLive(settled, `after Next, chapter ${CHAPTER_IDS[i]}`);
        check(await t.engine.evaluate(() => location.hash).then(h => h.startsWith(`#chapter=`)), 'the address does not name the chapter');
      }
      await page.click('#chapter-previous');
      const before = CHAPTER_IDS[CHAPTER_IDS.length - 2];
      await waitUntil(async () => (await shown(t.engine)).state.chapter === before, 'Previous to go back a chapter');
      await page.click('#chapter-list li:nth-child(3) a');
      await waitUntil(async () => (await shown(t.engine)).state.chapter === 'one-edge', 'the list to go to chapter 3');
      // A chapter's link with a moment of its own shows that moment, in the chapter.
      await t.engine.evaluate(() => { location.hash = 'chapter=one-edge&frame=40&view=world&pitch=0&yaw=0&pass=right&edge=0'; });
      await waitUntil(async () => {
        const s = await shown(t.engine);
        return s.state.frame === 40 && s.state.chapter === 'one-edge' && !s.view.clipSpace;
      }, 'the chapter at the link\'s own moment');
      // Back to the program alone: every figure, no lesson.
      await page.click('#lesson-leave');
      await waitUntil(async () => !(await shown(t.engine)).lessonShown, 'the way back to the program');
      const alone = await shown(t.engine);
      check(Object.entries(alone.figures).filter(([n]) => !['pass', 'code', 'pixels', 'gpu'].includes(n)).every(([, v]) => v), 'the program\'s page sets figures aside');
      check(!alone.figures.code && !alone.figures.pixels && !alone.figures.gpu, 'the program\'s page shows a chapter\'s own figure (the code editor, the big pixels)');
      check(alone.pageTitle === 'Orlavane', `the program's page is titled "${alone.pageTitle}"`);
      // A fresh page, with no fragment: the program as ever, and a way back to the chapter read.
      const fresh = await t.open();
      check((await fresh.view()).animating, 'the page with no fragment does not start the program running');
      const entry = await t.engine.evaluate(() => document.getElementById('lesson-entry').textContent);
      check(entry.includes('Continue the lesson: 3. One plane, one edge, four cases'), `the way into the lesson says "${entry}"`);
      const href = await t.engine.evaluate(() => document.getElementById('lesson-entry').getAttribute('href'));
      check(href === '#chapter=one-edge', `"${entry}" leads to ${href}`);
      // Inside a chapter with the program running, the address keeps the chapter, so that a reload
      // comes back to it.
      await fresh.click('#lesson-entry');
      await waitUntil(async () => (await shown(t.engine)).state.chapter === 'one-edge' && (await fresh.view()).animating === false,
                      'the way into the lesson to open chapter 3');
      await fresh.key('backslash');
      await fresh.frames(5);
      check((await fresh.view()).animating, 'backslash did not run the program in the chapter');
      const running = await waitUntil(() => t.engine.evaluate(() => location.hash || null), 'the address while running');
      check(running === '#chapter=one-edge', `while the program runs in chapter 3, the address is "${running}"`);
    },
  },
  {
    name: 'in German: no string left in English by accident; numbers the German way, in the stepper, its output and the polygon\'s cells; the choice kept across a reload',
    async run(t) {
      await openChapter(t, 'chapter=behind');
      const phrases = await t.engine.evaluate(() => orlavaneDebug.words());
      check(phrases.length > 150, `only ${phrases.length} English phrases to look for`);
      await inLanguage(t.engine, 'de', async () => {
        // Everything the page says, in a chapter, a pass, a corner and the learner's own polygon.
        const said = [];
        const collect = async () => said.push(await t.engine.evaluate(() => [document.body.innerText,
          ...[...document.querySelectorAll('[aria-label]')].map(e => e.getAttribute('aria-label')),
          document.title, document.querySelector('meta[name="description"]').content].join('\n')));
        await collect();
        // The stepper at frame 19's left pass, edge 0 (it leaves the inside): its t and its count
        // of what is written so far, the German way and the right way round.
        const stepper = await t.engine.evaluate(() => {
          const {steps, edge} = orlavaneDebug.steps(), e = steps.edges[edge];
          return {words: document.getElementById('step-words').textContent, t: e.t, written: e.outputStart + e.added,
                  total: steps.output.length, caption: document.querySelector('#step-output caption').textContent};
        });
        const tShown = /t = dS \/ \(dS - dP\) = (-?\d+,\d{4})\b/.exec(stepper.words);
        check(tShown && Math.abs(Number(tShown[1].replace(',', '.')) - stepper.t) < 1e-4,
              `the German stepper does not write t = ${stepper.t} with a decimal comma: "${stepper.words}"`);
        check(!/\d\.\d/.test(stepper.words), `the German stepper writes a decimal point: "${stepper.words}"`);
        check(stepper.caption === `Bisher geschrieben: ${stepper.written} von ${stepper.total}`,
              `after edge 0 of ${stepper.total} written vertices the German stepper says "${stepper.caption}"`);
        await t.engine.evaluate(() => { location.hash = 'chapter=yourself'; });
        await waitUntil(() => t.engine.evaluate(() => !document.getElementById('polygon-editor').hidden), 'the learner\'s polygon');
        const cells = await t.engine.evaluate(() => [...document.querySelectorAll('#polygon-table input')].map(i => i.value));
        check(cells.includes('0,5') && !cells.some(c => c.includes('.')), `the German polygon's cells show ${cells.join(' ')}`);
        await t.engine.evaluate(() => {
          const input = document.querySelector('#polygon-table input');
          input.value = 'abc';
          input.dispatchEvent(new Event('change', {bubbles: true}));
        });
        await collect();
        const all = said.join('\n');
        const left = phrases.filter(p => all.includes(p));
        check(left.length === 0, `the German page still says in English: ${left.slice(0, 5).map(p => `"${p}"`).join(', ')}`);
        check(/Kante 0 \(von den Kanten 0 bis 3\)/.test(all), 'the stepper does not speak German');
        // Kept across a reload.
        await t.open();
        check(await t.engine.evaluate(() => document.documentElement.lang) === 'de', 'the choice of German was not kept across a reload');
      });
      // Without a choice kept, the page follows the browser's languages.
      if (!t.engine.setLocale) {
        step(`${t.engine.name}'s driver cannot set the browser's language: following it is checked without a browser`);
        return;
      }
      await t.engine.evaluate(() => localStorage.removeItem('orlavane.language'));
      await t.engine.setLocale('de-DE');
      try {
        await t.open();
        check(await t.engine.evaluate(() => document.documentElement.lang) === 'de', 'the page does not follow a browser that speaks German');
      } finally {
        await t.engine.setLocale(null);
      }
    },
  },
  {
    name: 'printed, the lesson: every chapter with its figures, the chapter read as it stands; the page left as it was',
    async run(t) {
      const page = await openChapter(t, 'chapter=one-edge');
      await page.click('#edge-on');
      await page.click('#edge-on');
      await waitUntil(async () => (await shown(t.engine)).state.edge === 2, 'edge 2');
      // The reader's camera, turned unlike about each axis.
      await t.engine.evaluate(() => orlavaneDebug.setViewAngles(12.5, -40.25));
      await page.frames(1);
      const before = await shown(t.engine);
      await t.engine.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
      const handout = await t.engine.evaluate(() => [...document.querySelectorAll('#handout .handout-chapter')].map(c => ({
        title: c.querySelector('h2').textContent, pictures: [...c.querySelectorAll('img')].filter(i => i.src.startsWith('data:image/png')).length,
        words: c.textContent.length, edge: (c.textContent.match(/Edge (\d) \(of edges/) || [])[1],
      })));
      check(handout.length === CHAPTER_IDS.length, `the handout has ${handout.length} chapters`);
      handout.forEach((c, i) => check(c.pictures >= 1 && c.words > 300, `chapter ${i + 1} of the handout ("${c.title}") has ${c.pictures} pictures`));
      check(handout[2].edge === '2', `the chapter being read is printed at edge ${handout[2].edge}, not as it stands (edge 2)`);
      const after = await shown(t.engine);
      check(after.state.frame === before.state.frame && after.state.edge === 2 && after.state.chapter === 'one-edge',
            'making the handout moved the reader');
      check(after.view.pitch === 12.5 && after.view.yaw === -40.25,
            `making the handout turned the reader's camera from 12.5, -40.25 to ${after.view.pitch}, ${after.view.yaw}`);
      await t.engine.evaluate(() => window.dispatchEvent(new Event('afterprint')));
      check(await t.engine.evaluate(() => document.getElementById('handout').childElementCount) === 0, 'the handout stays after printing');
    },
  },
];
