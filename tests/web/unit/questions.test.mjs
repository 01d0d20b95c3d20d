// The lesson's questions without a browser: each kind's checker takes the right answer, refuses
// wrong ones and what is no answer at all, with its tolerance applied at the boundary; a question's
// name in links read back; the order practice brings the kinds back in; and, against the page's
// C++ built for Node.js, the questions made over many seeds, each at a moment with the property
// its kind asks for, its answer the one the program's own figures give there, and its words and
// reason quoting that moment's numbers.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {number, setLanguage} from '../../../web/page/js/i18n.js';
import {PLANES} from '../../../web/page/js/planes.js';
import {practiceOrder, readRecord, recordAnswer} from '../../../web/page/js/practice.js';
import {Program} from '../../../web/page/js/program.js';
import {questionPrompt, questionReason} from '../../../web/page/js/question_words.js';
import {QUESTION_KINDS, checkAnswer, kindIndex, questionId, readAnswerNumber, readQuestionId} from '../../../web/page/js/questions.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const built = path.resolve(process.env.ORLAVANE_PAGE_PROGRAM || path.join(here, '../../../build-web/web/page_program.js'));

const kind = id => QUESTION_KINDS[kindIndex(id)];

describe('an answer checked', () => {
  // [kind, the program's answer (and point), what was given, right (true/false) or the problem's key]
  const CASES = [
    // A number within its tolerance, the tolerance itself included, and the decimal comma.
    ['clip-w', 0.25, '0.25', true], ['clip-w', 0.25, '0.26', true], ['clip-w', 0.25, '0.24', true], ['clip-w', 0.25, '0,26', true],
    ['clip-w', 0.25, '0.2601', false], ['clip-w', 0.25, '0.2399', false], ['clip-w', 0.25, '-0.25', false],
    ['crossing-t', 0.5, '0.505', true], ['crossing-t', 0.5, '0.495', true], ['crossing-t', 0.5, '0.5051', false],
    ['crossing-t', 0.5, '0.4949', false], ['world-z', -0.75, '-0,76', true], ['world-z', -0.75, '\u22120.75', true],
    // What is no number: said, and the question stays open.
    ['clip-w', 0.25, '', 'question.empty'], ['clip-w', 0.25, '   ', 'question.empty'], ['clip-w', 0.25, 'abc', 'question.notNumber'],
    ['clip-w', 0.25, '1,2,3', 'question.notNumber'], ['clip-w', 0.25, 'NaN', 'question.notFinite'],
    ['clip-w', 0.25, 'Infinity', 'question.notFinite'], ['clip-w', 0.25, '-inf', 'question.notFinite'],
    ['clip-w', 0.25, '1e999', 'question.notFinite'],
    // A count: a whole number, exactly.
    ['pass-count', 5, '5', true], ['pass-count', 5, '5.0', true], ['pass-count', 5, '4', false], ['pass-count', 5, '6', false],
    ['pass-count', 5, '4.5', 'question.notCount'], ['pass-count', 5, '-5', 'question.notCount'], ['pass-count', 5, '', 'question.empty'],
    // Choices: the planes ticked as bits, a case, the sides, yes or no.
    ['outside-planes', 0b000101, 0b000101, true], ['outside-planes', 0b000101, 0b000001, false],
    ['outside-planes', 0b000101, 0b100101, false], ['outside-planes', 0b000101, 0, 'question.choose'],
    ['edge-case', 3, 3, true], ['edge-case', 3, 1, false], ['edge-case', 3, '', 'question.choose'],
    ['behind-sides', 1, 0, true], ['behind-sides', 2, 1, true], ['behind-sides', 3, 2, true], ['behind-sides', 0, 3, true],
    ['behind-sides', 3, 0, false], ['behind-sides', 1, '', 'question.choose'],
    ['divide-first', 1, 1, true], ['divide-first', 1, 0, false], ['divide-first', 0, 0, true], ['divide-first', 0, '', 'question.choose'],
  ];
  for (const [id, answer, given, expected] of CASES) {
    it(`${id}: ${JSON.stringify(given)} against ${answer} is ${expected}`, () => {
      const verdict = checkAnswer(kind(id), {answer, point: null}, given);
      assert.deepEqual(verdict, typeof expected === 'boolean' ? {right: expected} : {problem: expected});
    });
  }

  it('takes a point within its distance of the crossing, the distance itself included; refuses one outside the diagram', () => {
    const place = kind('crossing-place'), right = {answer: 0, point: [0.3, 0.4]};
    // [point, reach, verdict]
    const PLACES = [[[0.3, 0.4], 2, {right: true}], [[0.33, 0.44], 2, {right: true}], [[0.3, 0.45], 2, {right: true}],
                    [[0.3, 0.4501], 2, {right: false}], [[0.34, 0.44], 2, {right: false}], [[-1, -1], 2, {right: false}],
                    [[2.1, 0], 2, {problem: 'question.outside'}], [[0, -2.5], 2, {problem: 'question.outside'}],
                    [[NaN, 0], 2, {problem: 'question.outside'}]];
    for (const [point, reach, verdict] of PLACES) assert.deepEqual(checkAnswer(place, right, point, reach), verdict, `${point}`);
  });

  it('reads a typed number with a point or a comma, and names what is no number', () => {
    assert.deepEqual(readAnswerNumber(' -0,125 '), {value: -0.125});
    assert.deepEqual(readAnswerNumber('1e-2'), {value: 0.01});
    assert.deepEqual(readAnswerNumber('0x10'), {problem: 'question.notNumber'});
  });
});

describe('a question\'s name in a link', () => {
  it('reads back what it writes, for every kind', () => {
    QUESTION_KINDS.forEach((k, i) => assert.deepEqual(readQuestionId(questionId(i, 4711)), {kind: i, seed: 4711}));
    assert.deepEqual(readQuestionId('clip-w.0'), {kind: 0, seed: 0});
    assert.deepEqual(readQuestionId('divide-first.999999'), {kind: 8, seed: 999999});
  });

  it('names no question for a kind the lesson does not ask, or a seed that is not one', () => {
    for (const words of ['', 'clip-w', 'clip-w.', 'clip-w.1000000', 'clip-w.-1', 'clip-w.1.5', 'banana.3', 'clip-w.1e3',
                         'constructor.1', '__proto__.2', 'clip-w.12 ', ' clip-w.12']) {
      assert.equal(readQuestionId(words), null, words);
    }
  });
});

describe('practice', () => {
  const kinds = ['a', 'b', 'c', 'd'];

  it('brings back the kinds answered wrong last first, then those not seen for longest', () => {
    let record = {};
    record = recordAnswer(record, 'a', true, 100);
    record = recordAnswer(record, 'b', false, 200);
    record = recordAnswer(record, 'c', true, 50);
    assert.deepEqual(practiceOrder(record, kinds), ['b', 'd', 'c', 'a']);
    // A wrong answer put right moves the kind back among the rest, by when it was seen.
    record = recordAnswer(record, 'b', true, 300);
    assert.deepEqual(practiceOrder(record, kinds), ['d', 'c', 'a', 'b']);
    record = recordAnswer(record, 'a', false, 400);
    record = recordAnswer(record, 'c', false, 350);
    assert.deepEqual(practiceOrder(record, kinds), ['c', 'a', 'd', 'b']);
  });

  it('moves a kind up a box for each right answer, and back to the first for a wrong one', () => {
    let record = {};
    for (let i = 0; i < 7; ++i) record = recordAnswer(record, 'a', true, i);
    assert.equal(record.a.box, 5);
    assert.equal(record.a.right, 7);
    record = recordAnswer(record, 'a', false, 8);
    assert.deepEqual(record.a, {box: 1, seen: 8, right: 7, wrong: 1, lastRight: false});
  });

  it('reads back only what is a record, whatever storage held', () => {
    const good = {box: 2, seen: 5, right: 1, wrong: 0, lastRight: true};
    assert.deepEqual(readRecord(JSON.stringify({a: good, b: {box: 'x'}, e: good}), kinds), {a: good});
    for (const words of [null, '', 'not json', '[1,2]', 'null', '"a"', '{"a": null}', '{"__proto__": {"box": 1}}'])
      assert.deepEqual(readRecord(words, kinds), {}, String(words));
  });
});

describe('the questions the program makes', {skip: !fs.existsSync(built) && `${built} is not built (tools/web.sh builds it)`}, () => {
  /** @type {Program} */
  let program;
  before(async () => {
    const createPageProgram = createRequire(import.meta.url)(built);
    program = new Program(await createPageProgram());
    setLanguage('en');
  });

  // Each kind's property at the question's moment, held to the program's own figures there, and
  // what its answer is there; the answer's value, to see that the seeds give more than one.
  const PROPERTIES = {
    'clip-w': q => {
      const j = program.followCorner(q.corner);
      return [j.clip.w > 0, j.clip.w, j.corner];
    },
    'outside-planes': q => {
      const j = program.followCorner(q.corner);
      return [j.clip.w > 0 && j.outside !== 0, j.outside, j.outside];
    },
    'edge-case': q => {
      const e = program.stepPass(q.pass).edges[q.edge];
      return [!e.notes.keptOnEdge, ['both-inside', 'leaving', 'both-outside', 'entering'].indexOf(e.kind), e.kind];
    },
    'crossing-t': q => {
      const e = program.stepPass(q.pass).edges[q.edge];
      return [(e.kind === 'leaving' || e.kind === 'entering') && e.t >= 0.05 && e.t <= 0.95, e.t, q.pass];
    },
    'crossing-place': q => {
      const steps = program.stepPass(q.pass), e = steps.edges[q.edge], point = steps.output[e.outputStart];
      const same = ['x', 'y', 'z', 'w'].every(c => Object.is(point[c], q.point[c]));
      return [same && (e.kind === 'leaving' || e.kind === 'entering') && Math.abs(point.w) >= 0.1, e.t, q.pass];
    },
    'pass-count': q => {
      const trace = program.trace(), steps = program.stepPass(q.pass);
      return [trace[q.pass].length >= 3 && steps.edges.some(e => e.kind === 'leaving' || e.kind === 'entering'),
              trace[q.pass + 1].length, q.pass];
    },
    'behind-sides': q => {
      const j = program.followCorner(q.corner);
      return [j.clip.w < 0 && (j.outside & 3) !== 0, j.outside & 3, j.outside & 3];
    },
    'world-z': q => [q.vertex < program.clippedFrame().length, program.worldVertex(q.vertex).z, q.vertex],
    'divide-first': q => {
      const result = program.divideFirst();
      return [true, result.differs ? 1 : 0, result.differs];
    },
    'guard-fate': q => {
      const t = program.strategy('guard-band', q.guard).triangles[q.triangle];
      return [[2, 4, 8].includes(q.guard) && t.fate !== 'culled', ['culled', 'sent', 'clipped'].indexOf(t.fate), `${t.fate} ${q.guard}`];
    },
    'right-fill': q => {
      const pictures = q.shown.map(p => program.pixels(p));
      const plain = pictures.every(p => p.pipeline === 'right' || p.apart >= p.grid * p.grid / 16);
      return [plain && [...q.shown].sort().join() === 'affine,divided-t,right', q.shown.indexOf('right'), q.shown.join()];
    },
  };

  for (const [id, property] of Object.entries(PROPERTIES)) {
    it(`${id}: every seed tried makes a question at a moment with its property, its answer the program's there`, () => {
      const seen = new Set();
      for (let seed = 0; seed < 300; seed += 1 + (seed % 7)) {
        const q = program.makeQuestion(kindIndex(id), seed);
        assert.ok(q, `no question for seed ${seed}`);
        assert.equal(program.frame(), q.frame, `seed ${seed}: the scene is not at the question's frame`);
        const [holds, answer, variety] = property(q);
        assert.ok(holds, `seed ${seed}, frame ${q.frame}: the moment has not the property asked for`);
        assert.ok(Object.is(q.answer, Math.fround(answer)) || q.answer === answer, `seed ${seed}: the answer is ${q.answer}, not ${answer}`);
        seen.add(variety);
      }
      assert.ok(seen.size > 1, `every seed asks the same: ${[...seen]}`);
    });
  }

  it('the same kind and seed make the same question; another seed, another', () => {
    const a = program.makeQuestion(kindIndex('edge-case'), 4711), b = program.makeQuestion(kindIndex('edge-case'), 4711);
    assert.deepEqual(a, b);
    assert.notDeepEqual(program.makeQuestion(kindIndex('edge-case'), 4712), a);
    assert.equal(program.makeQuestion(QUESTION_KINDS.length, 1), null);
    assert.equal(program.makeQuestion(0, 1000000), null);
    assert.equal(program.makeQuestion(0, 1.5), null);
  });

  it('a question\'s words and reason quote the numbers of its own moment', () => {
    for (let seed = 1; seed < 40; seed += 3) {
      const q = program.makeQuestion(kindIndex('crossing-t'), seed), steps = program.stepPass(q.pass), e = steps.edges[q.edge];
      const data = {question: q, journey: null, steps, clipped: null, world: null, divideFirst: null, square: program.trace()[0]};
      const asked = questionPrompt(data), reason = questionReason(data);
      const axis = PLANES[q.pass].axis, s = steps.input[e.from];
      assert.ok(asked.includes(`frame ${q.frame.toLocaleString('en')}`) && asked.includes(number(s[axis])), asked);
      assert.ok(reason.includes(`dS = ${number(e.dStart, {signed: true})}`) && reason.includes(`t = dS / (dS - dP) = ${number(q.answer)}`), reason);
    }
  });
});
