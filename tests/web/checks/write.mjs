// The chapter "Write it yourself", as a learner uses it: a correct clipToPlane typed into the editor
// and every case agreeing; a wrong one, its first failing case drawn with a hint; an endless loop
// stopped at the time limit with the page answering all the while; the network out of reach of
// the page and of the learner's code (a server on 127.0.0.1 sees no request); code from a link
// shown and not run until the learner presses Run; the learner's clipper in the passes' figures;
// the editor's library run only when the chapter opens, and its keys.

import http from 'node:http';

import {codeText} from '../../../web/page/js/code_link.js';
import {Page, check, waitUntil} from '../harness.mjs';
import {noProblems} from './shared.mjs';

// A correct pass, as a learner types it (the editor indents it).
const CORRECT = `function clipToPlane(polygon, plane) {
const axis = Math.floor(plane / 2), sign = plane % 2 === 0 ? 1 : -1;
const d = v => v[3] + sign * v[axis];
const output = [];
for (let i = 0; i < polygon.length; ++i) {
const s = polygon[i], p = polygon[(i + 1) % polygon.length];
const dS = d(s), dP = d(p);
if ((dS < 0) !== (dP < 0)) { const t = dS / (dS - dP); output.push(s.map((c, k) => c + t * (p[k] - c))); }
if (dP >= 0) output.push(p.slice());
}
return output;
}
`;
// The same with the cases swapped: P written when it is outside.
const SWAPPED = CORRECT.replace('if (dP >= 0) output.push', 'if (dP < 0) output.push');
const ENDLESS = 'function clipToPlane(polygon, plane) {\n  for (;;) {}\n}\n';

async function openChapter(t) {
  const page = await Page.open(t.engine, `${t.url}#chapter=write`, {width: 1280, height: 1000, size: null});
  await waitUntil(() => t.engine.evaluate(() => orlavaneDebug.code() !== null && orlavaneDebug.state().chapter === 'write'),
                  'the chapter\'s editor');
  return page;
}

// The editor's text replaced, as the learner's own typing replaces it: the editor emptied, then
// the words typed into it.
async function typeCode(page, words) {
  await setCode(page.engine, '');
  await page.engine.evaluate(() => document.querySelector('#code-editor .cm-content').focus());
  await page.engine.type(words);
}

// The editor's text set at once (for code that is not itself what is checked), as a paste would.
async function setCode(engine, words) {
  await engine.evaluate(w => orlavaneDebug.setCode(w), words);
  await waitUntil(() => engine.evaluate(w => orlavaneDebug.code() === w, words), 'the editor to hold the code');
}

async function runTests(page, before = null) {
  await page.click('#code-run');
  return waitUntil(async () => {
    const g = await page.engine.evaluate(() => orlavaneDebug.grading());
    return g && (!before || g.run !== before.run) && !(await page.engine.evaluate(() => document.getElementById('code-run').disabled)) ? g : null;
  }, 'the tests to run');
}

function report(engine) { return engine.evaluate(() => document.getElementById('code-report').textContent); }

export const WRITE_CHECKS = [
  {
    name: 'write it yourself: the editor\'s library runs only when the chapter opens; a correct clipToPlane typed, every case agrees; a wrong one, its first failing case drawn with a hint',
    async run(t) {
      const plain = await t.open();
      await plain.frames(5);
      check(await t.engine.evaluate(() => !window.orlavaneEditorLibrary), 'the editor\'s library ran on the program\'s page');
      const page = await openChapter(t);
      check(await t.engine.evaluate(() => !!window.orlavaneEditorLibrary && !!document.querySelector('#code-editor .cm-editor .cm-lineNumbers')),
            'the chapter\'s editor is not CodeMirror with line numbers');
      await typeCode(page, CORRECT);
      const typed = await t.engine.evaluate(() => orlavaneDebug.code());
      check(typed.replace(/\s+/g, '') === CORRECT.replace(/\s+/g, ''), `the editor holds ${JSON.stringify(typed.slice(0, 200))}`);
      const right = await runTests(page);
      check(right.kind === 'done' && right.agree === right.total && right.total >= 100, `a correct clipToPlane: ${JSON.stringify(right)}`);
      check((await report(t.engine)).includes(`All ${right.total} cases agree`), `the report says: ${await report(t.engine)}`);
      check(await t.engine.evaluate(() => localStorage.getItem('orlavane.draft')) === typed, 'the draft is not kept');
      await setCode(t.engine, SWAPPED);
      const wrong = await runTests(page, right);
      check(wrong.kind === 'done' && wrong.agree < wrong.total && wrong.failing !== null, `the cases swapped: ${JSON.stringify(wrong)}`);
      const shown = await t.engine.evaluate(() => ({
        words: document.getElementById('code-report').textContent, drawn: !document.getElementById('code-failing').hidden,
        tables: document.getElementById('code-tables').textContent, label: document.getElementById('code-diagram').getAttribute('aria-label'),
        live: document.getElementById('code-report').getAttribute('aria-live'),
      }));
      check(shown.words.includes('The first case that does not') && shown.words.includes('Are the cases swapped'),
            `the report of a clipper with the cases swapped says: ${shown.words}`);
      check(shown.drawn && shown.tables.includes('Your clipToPlane returns') && /diagram/.test(shown.label), 'the first failing case is not drawn');
      check(shown.live === 'polite', `the report is in a region that is ${shown.live}`);
      // The learner's output (dashed) and its differing vertex (ringed), in magenta on the diagram.
      const magenta = await t.engine.evaluate(() => {
        const canvas = document.getElementById('code-diagram');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let n = 0;
        for (let i = 0; i < pixels.length; i += 4) n += pixels[i] > 130 && pixels[i + 1] < 80 && pixels[i + 2] > 130 ? 1 : 0;
        return n;
      });
      check(magenta > 20, `the learner's output and its differing vertex are not drawn (${magenta} magenta pixels)`);
      await noProblems(page);
    },
  },
  {
    name: 'write it yourself: an endless loop is stopped at the time limit, and the page answers all the while',
    async run(t) {
      const page = await openChapter(t);
      await setCode(t.engine, ENDLESS);
      const before = await page.framesShown();
      await page.click('#code-run');
      const start = Date.now();
      // The page answers, and draws frames, while the learner's loop runs.
      const answered = await t.engine.evaluate(() => document.getElementById('code-run').disabled);
      check(answered, 'the run did not start');
      await page.frames(3);
      check(Date.now() - start < 1900 || (await page.framesShown()) > before, 'the page stopped drawing while the learner\'s code ran');
      const said = await waitUntil(async () => {
        const words = await report(t.engine);
        return words.includes('Stopped after 2 s: does a loop never end?') ? words : null;
      }, 'the loop to be stopped', 20);
      check(Date.now() - start < 12000, `the loop was stopped after ${Date.now() - start} ms`);
      check(said && !(await t.engine.evaluate(() => document.getElementById('code-run').disabled)), 'Run is not usable again');
      await page.click('#pass-close').catch(() => {});
      await page.frames(2);
    },
  },
  {
    name: 'write it yourself: the network is out of reach of the page and of the learner\'s code; a server on 127.0.0.1 sees no request',
    async run(t) {
      const seen = [];
      const server = http.createServer((request, response) => {
        seen.push(request.url);
        response.writeHead(200, {'Access-Control-Allow-Origin': '*'});
        response.end('[]');
      });
      await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
      const base = `http://127.0.0.1:${server.address().port}`;
      try {
        const page = await openChapter(t);
        const policy = await t.engine.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content);
        check(/connect-src 'none'/.test(policy), `the page's policy is "${policy}"`);
        // From the page itself.
        const fromPage = await t.engine.evaluate(url => fetch(url).then(() => 'fetched', e => `refused: ${e}`), `${base}/page`);
        check(fromPage.startsWith('refused'), `the page's own fetch: ${fromPage}`);
        // From the learner's code: a fetch, a request, a socket, a script.
        for (const [name, call] of [['fetch', `fetch('${base}/fetch')`], ['XMLHttpRequest', `const x = new XMLHttpRequest(); x.open('GET', '${base}/xhr', false); x.send()`],
                                    ['WebSocket', `new WebSocket('${base.replace('http', 'ws')}/ws')`], ['importScripts', `importScripts('${base}/import')`]]) {
          await setCode(t.engine, `function clipToPlane(polygon, plane) {\n  ${call};\n  return polygon;\n}\n`);
          const before = await t.engine.evaluate(() => orlavaneDebug.grading());
          await runTests(page, before);
          const words = await report(t.engine);
          check(words.includes('the page does not allow it') || words.includes('threw an error'),
                `${name} from the learner's code: the learner is not told it failed: ${words}`);
        }
        await new Promise(resolve => setTimeout(resolve, 500));
        check(seen.length === 0, `the server saw ${seen.join(', ')}`);
      } finally {
        await new Promise(resolve => server.close(resolve));
      }
    },
  },
  {
    name: 'write it yourself: code from a link is shown with a line saying so, and runs only when Run is pressed',
    async run(t) {
      const linked = await codeText(SWAPPED);
      const page = await Page.open(t.engine, `${t.url}#chapter=write&code=${linked.text}`, {width: 1280, height: 1000, size: null});
      await waitUntil(() => t.engine.evaluate(w => orlavaneDebug.code() === w, SWAPPED), 'the link\'s code in the editor');
      const note = await t.engine.evaluate(() => document.getElementById('code-note').textContent);
      check(note.includes('This code came from a link'), `the editor says: ${note}`);
      await page.frames(10);
      check(await t.engine.evaluate(() => orlavaneDebug.grading()) === null, 'the link\'s code ran before Run was pressed');
      const graded = await runTests(page);
      check(graded.agree < graded.total, 'the link\'s code was not the code run');
      // A link whose code is not one: said, and the chapter without it.
      await t.engine.evaluate(() => { location.hash = 'chapter=write&code=AAAA'; });
      await waitUntil(() => t.engine.evaluate(() => document.getElementById('code-note').textContent.includes('could not be read')),
                      'a line on a code link that is none');
    },
  },
  {
    name: 'write it yourself: the learner\'s clipper in the figures, frame by frame, agreeing with the program\'s',
    async run(t) {
      const page = await openChapter(t);
      check(await t.engine.evaluate(() => document.getElementById('code-mine').disabled), 'the learner\'s clipper can go into the figures untested');
      await setCode(t.engine, CORRECT);
      const graded = await runTests(page);
      check(graded.agree === graded.total, 'the correct clipper did not pass');
      await page.click('#code-mine');
      const mine = await waitUntil(() => t.engine.evaluate(() => {
        const s = orlavaneDebug.state(), drawn = orlavaneDebug.drawnTrace().stages;
        return s.ownTrace && s.ownTrace.revision === s.sceneRevision && drawn &&
          orlavaneDebug.bits(drawn[6]) === orlavaneDebug.bits(s.ownTrace.stages[6]) &&
          {said: document.getElementById('code-mine-said').textContent, pressed: document.getElementById('code-mine').getAttribute('aria-pressed'),
           frame: s.frame};
      }), 'the passes drawn from the learner\'s clipper');
      check(mine.pressed === 'true' && mine.said.includes(`Frame ${mine.frame}: your clipper\u2019s passes agree`), `the figures say: ${mine.said}`);
      // Another frame: drawn from the learner's clipper again.
      await page.click('#on-button');
      await waitUntil(() => t.engine.evaluate(f => orlavaneDebug.state().frame === f + 1 && orlavaneDebug.state().ownTrace &&
                                                   orlavaneDebug.state().ownTrace.revision === orlavaneDebug.state().sceneRevision, mine.frame),
                      'the next frame from the learner\'s clipper');
      await page.click('#code-mine');
      await waitUntil(() => t.engine.evaluate(() => orlavaneDebug.state().ownTrace === null), 'the program\'s passes back');
    },
  },
  {
    name: 'write it yourself: Tab indents in the editor; Escape and then Tab leave it',
    async run(t) {
      const page = await openChapter(t);
      await setCode(t.engine, 'x');
      await t.engine.evaluate(() => document.querySelector('#code-editor .cm-content').focus());
      await page.key('Home');
      await page.key('Tab');
      await waitUntil(() => t.engine.evaluate(() => /^\s+x$/.test(orlavaneDebug.code())), 'Tab to indent');
      await page.key('Escape');
      await page.key('Tab');
      await waitUntil(() => t.engine.evaluate(() => !document.activeElement.closest('#code-editor')), 'Escape and Tab to leave the editor');
    },
  },
];
