// The lesson's questions, as a learner answers them: every kind answered wrong and right through
// the page (a number typed, a choice clicked or chosen with the keys, a point dragged or moved with
// the arrow keys), the figures kept back until then and shown after, the feedback said in a live
// region with the reason in the numbers of the question's own moment; what is no answer refused in
// one line; a question's link bringing back the same question, a malformed one dropped; practice
// bringing back the kinds answered wrong first; and a question in German.

import {Page, check, waitUntil} from '../harness.mjs';
import {inLanguage, noProblems} from './shared.mjs';

// The kinds, in the program's order, with the chapter that asks each and the figures it keeps back.
const KINDS = [
  ['clip-w', 'projection', ['corner']], ['outside-planes', 'inequalities', ['corner']], ['edge-case', 'one-edge', ['passes', 'pass']],
  ['crossing-t', 'one-edge', ['passes', 'pass']], ['crossing-place', 'six-planes', ['passes', 'pass', 'table']],
  ['pass-count', 'six-planes', ['passes', 'pass', 'table']], ['behind-sides', 'behind', ['passes', 'pass', 'corner']],
  ['world-z', 'back-to-world', []], ['divide-first', 'divide-first', ['divideFirst']], ['right-fill', 'pixels', []],
  ['guard-fate', 'hardware', ['gpu']],
];
const CHOICE_COUNT = {'outside-planes': 6, 'edge-case': 4, 'behind-sides': 4, 'divide-first': 2, 'right-fill': 3, 'guard-fate': 3};

// The question as the page shows it, and as the program made it.
function shownQuestion(engine) {
  return engine.evaluate(() => {
    const feedback = document.getElementById('question-feedback');
    const asideNow = [...document.querySelectorAll('[data-figure].set-aside')].map(e => e.getAttribute('data-figure'));
    return {
      question: orlavaneDebug.question(), right: orlavaneDebug.questionAnswer(), state: orlavaneDebug.state(),
      open: !document.getElementById('question-open').hidden, prompt: document.getElementById('question-prompt').textContent,
      feedback: feedback.textContent, verdict: feedback.getAttribute('data-verdict'),
      live: feedback.getAttribute('aria-live') || (feedback.getAttribute('role') === 'status' ? 'polite' : null),
      message: document.getElementById('question-message').textContent, aside: asideNow,
      focus: document.activeElement && document.activeElement.id, hash: location.hash,
    };
  });
}

async function openQuestion(t, kind, seed, options = {}) {
  const [, chapter] = KINDS.find(k => k[0] === kind);
  const page = await Page.open(t.engine, `${t.url}#chapter=${chapter}&question=${kind}.${seed}`, {size: null, width: 1280, height: 900, ...options});
  return [page, await waitUntil(async () => {
    const s = await shownQuestion(t.engine);
    return s.question && s.question.kind === kind && s.open && s.state.paused && !s.state.jumping && s.state.frame === s.question.frame ? s : null;
  }, `the question ${kind}.${seed}`)];
}

// The numbers of the question's own moment, in the words the reason must quote, read from the
// program's figures at the frame the page is at (the question's).
function momentNumbers(engine) {
  return engine.evaluate(() => {
    const q = orlavaneDebug.questionAnswer(), kind = orlavaneDebug.question().kind;
    const fixed = (v, signed) => new Intl.NumberFormat(document.documentElement.lang,
      {minimumFractionDigits: 4, maximumFractionDigits: 4, signDisplay: signed ? 'exceptZero' : 'auto'}).format(v);
    if (q.pass !== null && kind !== 'pass-count') {
      const e = orlavaneDebug.stepPass(q.pass).edges[q.edge];
      return [`dS = ${fixed(e.dStart, true)}`, `dP = ${fixed(e.dEnd, true)}`];
    }
    if (kind === 'pass-count') return [`${orlavaneDebug.trace()[q.pass + 1].length}`];
    if (q.corner !== null) {
      const j = orlavaneDebug.followCorner(q.corner);
      if (kind === 'outside-planes') return j.d.map(d => fixed(d, true));
      return [fixed(j.clip.w, false), ...(kind === 'behind-sides' ? [fixed(j.d[0], true), fixed(j.d[1], true)] : [])];
    }
    if (q.vertex !== null) return [fixed(orlavaneDebug.clippedFrame()[q.vertex].w, false)];
    if (kind === 'guard-fate') {
      const t = orlavaneDebug.readStrategy('guard-band', q.guard).triangles[q.triangle];
      return [`${q.guard} viewports`, ...(t.fate === 'clipped' ? [`sends ${t.made} new vertices`] : [])];
    }
    if (kind === 'right-fill') return ['affine', 'divided-t'].map(p => orlavaneDebug.readPixels(p).apart.toLocaleString(document.documentElement.lang));
    return orlavaneDebug.trace()[0].filter(v => v.w < 0).map(v => fixed(v.w, false));
  });
}

// Answers the question open, as a learner does: right, or wrong. Returns what was given.
async function answer(page, right) {
  const t = page.engine;
  const s = await shownQuestion(t), kind = s.question.kind, value = s.right.answer;
  if (kind === 'crossing-place') {
    const place = await t.evaluate(() => {
      const canvas = document.querySelector('.place-box canvas');
      canvas.scrollIntoView({block: 'center'});
      const r = canvas.getBoundingClientRect(), view = orlavaneDebug.placeAnswer(), shrink = canvas.clientWidth / 240;
      return {left: r.left + canvas.clientLeft, top: r.top + canvas.clientTop, view, shrink};
    });
    const axis = 'xxyyzz'[s.right.pass];
    const pixel = ([a, w]) => [place.left + (place.view.half + a * place.view.scale) * place.shrink,
                               place.top + (place.view.half - w * place.view.scale) * place.shrink];
    if (right) {
      // Dragged from where the point is to the crossing.
      const from = pixel(place.view.point), to = pixel([s.right.point[axis], s.right.point.w]);
      await t.pointer('mouse', [{move: from}, {down: 'left'}, {move: [(from[0] + to[0]) / 2, (from[1] + to[1]) / 2]}, {move: to},
                                {up: 'left'}]);
    } else {
      // Moved with the keys, a little off the middle where it starts.
      await t.evaluate(() => document.querySelector('.place-marker').focus());
      await page.key('ArrowUp', {shift: true});
      await page.key('ArrowRight');
    }
    await page.click('#question-check');
    return null;
  }
  if (kind in CHOICE_COUNT) {
    let chosen;
    if (kind === 'outside-planes') chosen = right ? value : value ^ (value & 1 ? 2 : 1);
    else if (kind === 'behind-sides') chosen = [1, 2, 3, 0].indexOf(value) + (right ? 0 : 1);
    else chosen = (value + (right ? 0 : 1)) % CHOICE_COUNT[kind];
    if (kind === 'outside-planes') {
      for (let plane = 0; plane < 6; ++plane) if (chosen & (1 << plane)) await page.click(`#question-answer input[value="${plane}"]`);
    } else if (right) {
      // From the keyboard: the first choice focused, then the arrow keys to the one chosen.
      await t.evaluate(() => document.querySelector('#question-answer input').focus());
      await page.key('space');
      for (let i = 0; i < chosen % 4; ++i) await page.key('ArrowDown');
    } else {
      await page.click(`#question-answer input[value="${chosen % 4}"]`);
    }
    await page.click('#question-check');
    return chosen;
  }
  // A number, typed with the page's own decimal sign, and sent with Enter.
  const typed = await t.evaluate((v, wrong) => {
    const shown = wrong ? v + 1 : v;
    return Number.isInteger(shown) ? String(shown) : new Intl.NumberFormat(document.documentElement.lang,
      {maximumFractionDigits: 6, useGrouping: false}).format(shown);
  }, value, !right);
  await t.evaluate(() => document.getElementById('question-number').focus());
  await t.type(typed);
  await page.key('Enter');
  return typed;
}

async function verdictSaid(engine, verdict) {
  return waitUntil(async () => {
    const s = await shownQuestion(engine);
    return s.verdict === verdict ? s : null;
  }, `the page to say the answer is ${verdict}`);
}

export const QUESTION_CHECKS = [
  {
    name: 'every kind of question answered wrong, then another of its kind right: the figures kept back until then, the reason in the numbers of the question\'s own moment, said in a live region',
    async run(t) {
      for (const [kind, , keeps] of KINDS) {
        const [page, s] = await openQuestion(t, kind, 4711);
        check(s.prompt.includes(`frame ${s.question.frame.toLocaleString('en')}`), `${kind}: the question does not name its frame: ${s.prompt}`);
        check(keeps.every(f => s.aside.includes(f)), `${kind}: the figures ${keeps} are not kept back before the answer (set aside: ${s.aside})`);
        check(s.focus === 'question-prompt', `${kind}: the question does not take the focus for a screen reader (${s.focus})`);
        const numbers = await momentNumbers(t.engine);
        await answer(page, false);
        const wrong = await verdictSaid(t.engine, 'wrong');
        check(wrong.feedback.startsWith('Not quite.') && wrong.live === 'polite',
              `${kind}: a wrong answer is said as "${wrong.feedback}" in a region that is ${wrong.live}`);
        check(numbers.every(n => wrong.feedback.includes(n)), `${kind}: the reason "${wrong.feedback}" does not quote the moment's ${numbers.join(', ')}`);
        check(keeps.every(f => !wrong.aside.includes(f)), `${kind}: after the answer the figures ${keeps} are still set aside`);
        check(wrong.state.questionShown && (await page.frame()) === s.question.frame, `${kind}: the figures do not show the question's frame`);
        // Another of the same kind, answered right.
        await page.click('#question-another');
        const next = await waitUntil(async () => {
          const now = await shownQuestion(t.engine);
          return now.question && now.question.seed !== s.question.seed && now.state.frame === now.question.frame && !now.verdict ? now : null;
        }, `${kind}: another question`);
        check(next.hash.includes(`question=${kind}.${next.question.seed}`), `${kind}: the address does not name the new question: ${next.hash}`);
        await answer(page, true);
        const right = await verdictSaid(t.engine, 'right');
        check(right.feedback.startsWith('Right.'), `${kind}: a right answer is said as "${right.feedback}"`);
        await noProblems(page, kind);
      }
    },
  },
  {
    name: 'what is no answer is said in one line and the question stays open: text, NaN, an infinity, nothing, a point outside the diagram; "Show me" answers nothing',
    async run(t) {
      const [page] = await openQuestion(t, 'clip-w', 99);
      for (const [typed, said] of [['abc', '\u201cabc\u201d is not a number'], ['NaN', 'is not a finite number'],
                                   ['-Infinity', 'is not a finite number'], ['', 'Type a number first']]) {
        await t.engine.evaluate(() => { document.getElementById('question-number').value = ''; document.getElementById('question-number').focus(); });
        if (typed) await t.engine.type(typed);
        await page.click('#question-check');
        const s = await waitUntil(async () => {
          const now = await shownQuestion(t.engine);
          return now.message.includes(said) ? now : null;
        }, `a word on "${typed}"`);
        check(!s.verdict && !s.state.questionShown && !s.message.includes('\n'), `"${typed}" was taken as an answer: ${s.feedback}`);
      }
      // A point dragged out of the diagram.
      const [place] = await openQuestion(t, 'crossing-place', 5);
      const box = await t.engine.evaluate(() => {
        const canvas = document.querySelector('.place-box canvas');
        canvas.scrollIntoView({block: 'center'});
        const r = canvas.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2, r.width];
      });
      await t.engine.pointer('mouse', [{move: [box[0], box[1]]}, {down: 'left'}, {move: [box[0] + box[2] * 0.4, box[1]]},
                                       {move: [box[0] + box[2] * 0.8, box[1]]}, {up: 'left'}]);
      await place.click('#question-check');
      const out = await waitUntil(async () => {
        const now = await shownQuestion(t.engine);
        return now.message.includes('outside the diagram') ? now : null;
      }, 'a word on a point outside the diagram');
      check(!out.verdict, 'a point outside the diagram was taken as an answer');
      // Show me: the answer and its reason, counted as not answered.
      const before = await t.engine.evaluate(() => localStorage.getItem('orlavane.practice'));
      await place.click('#question-show');
      const shown = await verdictSaid(t.engine, 'shown');
      check(shown.feedback.startsWith('The answer:') && shown.state.questionShown, `"Show me" says "${shown.feedback}"`);
      check(await t.engine.evaluate(() => localStorage.getItem('orlavane.practice')) === before, '"Show me" was counted as an answer');
    },
  },
  {
    name: 'a question\'s link brings back the same question; one that names no question, or another chapter\'s, is said in a line and the chapter shown without it',
    async run(t) {
      const [, first] = await openQuestion(t, 'edge-case', 31337);
      const [, again] = await openQuestion(t, 'edge-case', 31337);
      check(again.prompt === first.prompt && again.question.frame === first.question.frame, 'the same link gave another question');
      for (const [fragment, said] of [['chapter=one-edge&question=banana', 'question=banana is not a question'],
                                      ['chapter=one-edge&question=clip-w.5', 'is not asked in the chapter one-edge']]) {
        await Page.open(t.engine, `${t.url}#${fragment}`);
        const note = await waitUntil(() => t.engine.evaluate(() => {
          const n = document.getElementById('link-note');
          return !n.hidden && orlavaneDebug.state().chapter === 'one-edge' && n.textContent;
        }), `a note on #${fragment}`);
        check(note.includes(said) && !note.includes('\n'), `for #${fragment} the page says "${note}"`);
        const s = await shownQuestion(t.engine);
        check(!s.open && s.state.question === null, `#${fragment} opened a question`);
      }
    },
  },
  {
    name: 'practice brings back the kinds answered wrong first, then those not seen; the chapter list counts what was answered right',
    async run(t) {
      await t.open();
      await t.engine.evaluate(() => localStorage.removeItem('orlavane.practice'));
      let [page] = await openQuestion(t, 'pass-count', 12);
      await answer(page, false);
      await verdictSaid(t.engine, 'wrong');
      [page] = await openQuestion(t, 'edge-case', 12);
      await answer(page, true);
      await verdictSaid(t.engine, 'right');
      const listed = await t.engine.evaluate(() => document.querySelector('#chapter-list li:nth-child(3)').textContent);
      check(listed.includes('1 of 2 questions answered right'), `the chapter list says "${listed}" of chapter 3`);
      await page.click('#practice-link');
      const practised = await waitUntil(async () => {
        const s = await shownQuestion(t.engine);
        return s.question && !(s.question.kind === 'edge-case' && s.question.seed === 12) && s.state.frame === s.question.frame ? s : null;
      }, 'practice to open a question');
      check(practised.question.kind === 'pass-count', `practice brought back ${practised.question.kind}, not the kind answered wrong`);
      await answer(page, true);
      await verdictSaid(t.engine, 'right');
      const order = await t.engine.evaluate(() => orlavaneDebug.practiceOrder());
      check(order[0] === 'clip-w' && order.indexOf('pass-count') > order.indexOf('divide-first'),
            `after putting it right, practice brings back ${order.join(', ')}`);
      await page.click('#practice-link');
      const unseen = await waitUntil(async () => {
        const s = await shownQuestion(t.engine);
        return s.question && s.question.kind !== 'pass-count' ? s : null;
      }, 'practice to bring back a kind not yet seen');
      check(unseen.question.kind === 'clip-w', `practice then brought back ${unseen.question.kind}, not the first kind not yet seen`);
    },
  },
  {
    name: 'in German: the question, its choices and its feedback, numbers with a decimal comma, and an answer typed with one',
    async run(t) {
      const [page] = await openQuestion(t, 'crossing-t', 77);
      await inLanguage(t.engine, 'de', async () => {
        const s = await shownQuestion(t.engine);
        check(s.prompt.startsWith('In Bild') && /\d,\d{4}/.test(s.prompt), `the German question says "${s.prompt}"`);
        const typed = await answer(page, true);
        check(typed.includes(',') || !typed.includes('.'), `the answer was typed as ${typed}`);
        const right = await verdictSaid(t.engine, 'right');
        check(right.feedback.startsWith('Richtig.') && /t = dS \/ \(dS - dP\) = \d,\d{4}/.test(right.feedback),
              `the German feedback says "${right.feedback}"`);
      });
    },
  },
];
