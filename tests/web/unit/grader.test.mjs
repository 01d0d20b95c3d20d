// A learner's own clipToPlane, graded without a browser: a table of learner functions, each run
// through the page's runner in a worker (Node.js's own, standing in for the browser's Web Worker)
// on the grading's cases from the page's C++ built for Node.js, each fault caught with its own
// message; the comparison of two polygons under rotation and its tolerance; the checks of what a
// function returns; and a learner's code in a link.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';
import {Worker} from 'node:worker_threads';

import {MOST_CODE, codeText, readCodeText} from '../../../web/page/js/code_link.js';
import {TOLERANCE, asArray, checkOutput, comparePolygons, gradeRun, hintFor} from '../../../web/page/js/grader.js';
import {Program} from '../../../web/page/js/program.js';
import {runClipper} from '../../../web/page/js/runner.js';
import {DE} from '../../../web/page/js/text/de.js';
import {EN} from '../../../web/page/js/text/en.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const built = path.resolve(process.env.ORLAVANE_PAGE_PROGRAM || path.join(here, '../../../build-web/web/page_program.js'));

// The runner's worker, as Node.js makes one: the same script, with what a Web Worker's global has
// (postMessage, onmessage, addEventListener) put in on its first line, so that its lines stay.
function nodeWorker(script) {
  const first = script.indexOf('\n');
  const prelude = 'const {parentPort} = require(\'node:worker_threads\'); globalThis.self = globalThis; ' +
                  'globalThis.postMessage = m => parentPort.postMessage(m); globalThis.addEventListener = () => {}; ' +
                  'parentPort.on(\'message\', data => self.onmessage({data}));';
  const worker = new Worker(`${script.slice(0, first)} ${prelude}${script.slice(first)}`, {eval: true});
  const url = '[worker eval]';
  return {
    url,
    post: data => worker.postMessage(data),
    onMessage: listener => worker.on('message', listener),
    onError: listener => worker.on('error', e => {
      const line = new RegExp(`${url.replace(/[[\]]/g, '\\$&')}:(\\d+)`).exec(String(e.stack));
      listener(String(e.message), line ? Number(line[1]) : 0);
    }),
    terminate: () => { worker.terminate(); },
  };
}

const SOLUTION = EN['code.solutionCode'];
// Learner functions with the faults of a first clipper, each from the solution by one change.
const changed = (from, to) => {
  assert.ok(SOLUTION.includes(from), from);
  return SOLUTION.replace(from, to);
};

describe('learner functions graded against the program\'s clipToPlane', {skip: !fs.existsSync(built) && `${built} is not built`,
                                                                     timeout: 60000}, () => {
  let cases, programs;
  before(async () => {
    const program = new Program(await createRequire(import.meta.url)(built)());
    cases = [];
    for (let i = 0; ; ++i) {
      const c = program.clipCase(i);
      if (!c) break;
      cases.push(c);
    }
    programs = cases.map(c => c.steps.output.map(asArray));
  });

  const run = (code, timeLimit = 2000) =>
    runClipper(code, cases.map(c => ({polygon: c.steps.input.map(asArray), plane: c.plane})), {timeLimit, makeWorker: nodeWorker});

  // [what the learner wrote, the run's kind, what the grading says: the hint for the first failing
  // case, the problem with what it returned, or a check of the run]
  const LEARNERS = [
    ['the solution, in English', SOLUTION, g => assert.equal(g.agree, g.total)],
    ['the solution, in German', DE['code.solutionCode'], g => assert.equal(g.agree, g.total)],
    ['the cases swapped', changed('if (dP >= 0) output.push', 'if (dP < 0) output.push'), g => assert.equal(g.hint, 'hint.casesSwapped')],
    ['a vertex on the plane taken as outside', changed('(dS < 0) !== (dP < 0)', '(dS <= 0) !== (dP <= 0)').replace('dP >= 0', 'dP > 0'),
     g => assert.equal(g.hint, 'hint.onPlane')],
    ['t from the wrong end', changed('s.map((c, k) => c + t * (p[k] - c))', 'p.map((c, k) => c + t * (s[k] - c))'),
     g => assert.equal(g.hint, 'hint.tFromWrongEnd')],
    ['the closing edge forgotten', changed('i < polygon.length; ++i', 'i < polygon.length - 1; ++i'), g => assert.equal(g.hint, 'hint.closingEdge')],
    ['NaN returned', changed('return output;', 'return output.map(v => [NaN, v[1], v[2], v[3]]);'),
     g => assert.equal(g.failing.problem.key, 'grade.notVertex')],
    ['10^6 vertices returned', changed('return output;', 'return Array.from({length: 1e6}, () => [0, 0, 0, 1]);'),
     g => assert.deepEqual(g.failing.problem, {key: 'grade.tooMany', values: {count: 1e6, most: 1000}})],
    ['not an array', changed('return output;', 'return {output};'), g => assert.equal(g.failing.problem.key, 'grade.notArray')],
  ];

  for (const [name, code, holds] of LEARNERS) {
    it(`${name}: ${code === SOLUTION ? 'every case agrees' : 'caught'}`, async () => {
      const result = await run(code);
      assert.equal(result.kind, 'done', JSON.stringify(result).slice(0, 300));
      const graded = gradeRun(result, programs);
      const failing = graded.failing;
      const hint = failing && !failing.problem ? hintFor(cases[failing.index].steps, failing.learner) : null;
      holds({...graded, hint});
      if (code !== SOLUTION && code !== DE['code.solutionCode']) assert.ok(graded.agree < graded.total);
    });
  }

  it('an error thrown: its message and the line of the learner\'s code', async () => {
    const result = await run('function clipToPlane(polygon, plane) {\n  const x = 1;\n  throw new Error(\'on purpose\');\n}\n');
    assert.equal(result.kind, 'threw');
    assert.equal(result.message, 'on purpose');
    assert.equal(result.line, 3);
  });

  it('an endless loop: stopped at the time limit', {timeout: 15000}, async () => {
    const start = Date.now();
    const result = await run('function clipToPlane(polygon, plane) {\n  for (;;) {}\n}\n', 300);
    assert.deepEqual(result, {kind: 'stopped', seconds: 0.3});
    assert.ok(Date.now() - start < 5000);
  });

  it('code that does not run, and code without the function: each said', async () => {
    const broken = await run('function clipToPlane(polygon, plane) {\n  return [;\n}\n');
    assert.equal(broken.kind, 'broken');
    assert.equal((await run('const y = 2;\n')).kind, 'missing');
  });

  it('a run that did not finish agrees with no case', () => {
    assert.deepEqual(gradeRun({kind: 'stopped', seconds: 2}, [[], []]), {agree: 0, total: 2, failing: null});
  });
});

describe('two polygons compared', () => {
  const square = [[1, 1, 0, 1], [-1, 1, 0, 1], [-1, -1, 0, 1], [1, -1, 0, 1]];
  // [the learner's, the same?, the first of the learner's that differs]
  const CASES = [
    [square, true, -1], [[...square.slice(2), ...square.slice(0, 2)], true, -1],
    [square.map(v => v.map(c => c + 0.9 * TOLERANCE)), true, -1], [square.map(v => v.map(c => c + 1.1 * TOLERANCE)), false, 0],
    [[square[0], square[1], [-1, -1.5, 0, 1], square[3]], false, 2], [square.slice(0, 3), false, 3], [[...square, square[0]], false, 4],
    [[], false, 0], [[...square].reverse(), false, 1],
  ];
  for (const [learner, same, differs] of CASES) {
    it(`${JSON.stringify(learner).slice(0, 60)}: ${same ? 'the same' : `differs at ${differs}`}`, () => {
      const compared = comparePolygons(square, learner);
      assert.equal(compared.same, same);
      if (!same) assert.equal(compared.differs, differs);
    });
  }

  it('holds large values to their size: 1e-5 of max(1, |value|)', () => {
    assert.ok(comparePolygons([[1000, 0, 0, 1000]], [[1000.009, 0, 0, 1000]]).same);
    assert.ok(!comparePolygons([[1000, 0, 0, 1000]], [[1000.011, 0, 0, 1000]]).same);
    assert.ok(comparePolygons([], []).same);
  });
});

describe('what a learner\'s function returns, checked', () => {
  // [returned, the problem's key and values, or null for a polygon]
  const CASES = [
    [[], null], [[[0, 0, 0, 1]], null], [[[1, 2, 3, 4], [5, 6, 7, 8]], null],
    [null, ['grade.notArray', {}]], [{0: [1, 2, 3, 4], length: 1}, ['grade.notArray', {}]], ['1,2,3,4', ['grade.notArray', {}]],
    [Array.from({length: 1001}, () => [0, 0, 0, 1]), ['grade.tooMany', {count: 1001, most: 1000}]],
    [[[0, 0, 0, 1], [0, 0, 1]], ['grade.notVertex', {vertex: 1}]], [[[0, 0, 0, 1, 5]], ['grade.notVertex', {vertex: 0}]],
    [[[0, NaN, 0, 1]], ['grade.notVertex', {vertex: 0}]], [[[0, Infinity, 0, 1]], ['grade.notVertex', {vertex: 0}]],
    [[[0, '1', 0, 1]], ['grade.notVertex', {vertex: 0}]], [[{x: 0, y: 0, z: 0, w: 1}], ['grade.notVertex', {vertex: 0}]],
  ];
  for (const [returned, problem] of CASES) {
    it(`${JSON.stringify(returned).slice(0, 50)}: ${problem ? problem[0] : 'a polygon'}`, () => {
      const checked = checkOutput(returned);
      if (problem) assert.deepEqual(checked, {problem: problem[0], values: problem[1]});
      else assert.deepEqual(checked.vertices, returned);
    });
  }
});

describe('a learner\'s code in a link', () => {
  it('reads back to the same code, whatever its characters', async () => {
    for (const code of [SOLUTION, DE['code.solutionCode'], 'x'.repeat(MOST_CODE), '\u{1F600} \u00fc \u2212', '']) {
      const written = await codeText(code);
      assert.ok(written.text !== undefined && /^[A-Za-z0-9_-]*$/.test(written.text));
      if (code) assert.deepEqual(await readCodeText(written.text), {code});
    }
  });

  it('refuses code too long for a link, and text that is not one', async () => {
    assert.deepEqual(await codeText('x'.repeat(MOST_CODE + 1)), {problem: 'code.linkTooLong'});
    for (const words of ['', 'abc$', 'AAAA', '____', 'a'.repeat(40001)]) assert.deepEqual(await readCodeText(words), {problem: 'code.linkUnreadable'}, words);
    // A little that inflates to far more than any code: stopped, not inflated.
    const bomb = (await codeText('x'.repeat(MOST_CODE))).text;
    const zeros = await codeText('\0'.repeat(MOST_CODE));
    assert.ok(bomb && zeros.text);
    const huge = Buffer.from(await new Response(new Blob([new Uint8Array(10_000_000)]).stream()
      .pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer()).toString('base64url');
    assert.deepEqual(await readCodeText(huge), {problem: 'code.linkTooLong'});
  });
});
