// The page's one reader of the program's memory (web/page/js/program.js) against the page's own
// C++ built for Node.js (build-web's page_program.js, named by ORLAVANE_PAGE_PROGRAM): the two
// agree on every block's layout, and each field is read as what it is.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {LAYOUT, Program, fieldOf, layoutDifferences, readRecord, record} from '../../../web/page/js/program.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const built = path.resolve(process.env.ORLAVANE_PAGE_PROGRAM || path.join(here, '../../../build-web/web/page_program.js'));

/** @param {number} value @returns {number} its float bits */
const bitsOf = value => new Uint32Array(new Float32Array([value]).buffer)[0];

describe('the layout check', () => {
  it('finds nothing to say when both sides agree', () => {
    assert.deepEqual(layoutDifferences(JSON.parse(JSON.stringify(LAYOUT))), []);
  });

  it('names a block whose fields differ (in size, in order, in name), a block missing and one too many', () => {
    const changed = JSON.parse(JSON.stringify(LAYOUT));
    changed.blocks.trace.fields[1][3].fields[1][3].size = 6;          // a traced vertex of six floats
    changed.blocks.clipped.fields[1][2] = 32;                          // room for 32 vertices
    changed.blocks.view.fields.reverse();                              // the fields in another order
    changed.blocks.steps.fields[4][0] = 'inputs';                      // a field's name misspelt
    delete changed.blocks.divideFirst;
    changed.blocks.extra = {size: 1, fields: [['x', 0, 1]]};
    changed.names.edgeKinds = ['leaving', 'both-inside', 'both-outside', 'entering'];
    const said = layoutDifferences(changed).join('\n');
    for (const words of ['blocks.trace is', 'blocks.clipped is', 'blocks.view is', 'blocks.steps is', 'no divideFirst block',
                         'a block extra that the page does not read', 'names.edgeKinds is'])
      assert.ok(said.includes(words), `not said: ${words}\n${said}`);
    assert.notDeepEqual(layoutDifferences(null), []);
  });

  it('lays a record out field by field, and refuses to read a field it does not have', () => {
    const vertex = record('x', 'y', 'z', 'w');
    assert.deepEqual(record('count', ['vertices', 3, vertex], ['d', 2], 'flag'),
                     {size: 1 + 12 + 2 + 1, fields: [['count', 0, 1], ['vertices', 1, 3, vertex], ['d', 13, 2], ['flag', 15, 1]]});
    assert.deepEqual(fieldOf(LAYOUT.blocks.steps, 'd'), {at: 4 + 144 * 4, count: 144, item: null});
    assert.throws(() => fieldOf(LAYOUT.blocks.steps, 'inputs'), /no field "inputs"/);
    const heap = new Float32Array([7, 1, 2, 3, 4, 5, 6, 7, 8]);
    assert.deepEqual(readRecord(heap, 0, record('n', ['v', 2, vertex])), {n: 7, v: [{x: 1, y: 2, z: 3, w: 4}, {x: 5, y: 6, z: 7, w: 8}]});
  });
});

describe('the program\'s blocks, read', {skip: !fs.existsSync(built) && `${built} is not built (tools/web.sh builds it)`}, () => {
  /** @type {Program} */
  let program;
  before(async () => {
    const createPageProgram = createRequire(import.meta.url)(built);
    program = new Program(await createPageProgram());
  });

  it('the program reports the layout this page reads', () => {
    assert.deepEqual(program.checkLayout(), []);
  });

  it('reads the view as the program holds it, each field as what it is', () => {
    program.setViewAngles(-12.5, 1e-45);
    const view = program.view();
    assert.equal(view.pitch, -12.5);
    assert.equal(view.yaw, Math.fround(1e-45));
    assert.equal(view.clipSpace, false);
    assert.equal(view.animating, true);
    assert.equal(view.dragging, false);
    assert.deepEqual(view.pointer, [0, 0]);
    for (const flag of ['clipSpace', 'animating', 'dragging']) assert.equal(typeof view[flag], 'boolean', flag);
    program.setViewAngles(0, 0);
  });

  it('counts a change of the square, and only a change', () => {
    assert.ok(program.goToFrame(5));
    const first = program.view().sceneRevision;
    assert.equal(program.view().sceneRevision, first);
    assert.ok(program.goToFrame(6));
    assert.notEqual(program.view().sceneRevision, first);
  });

  it('reads the trace of a frame cut by every plane: its last stage is clipPolygon\'s result, bit for bit', () => {
    assert.ok(program.goToFrame(30));
    const stages = program.trace(), clipped = program.clippedFrame();
    assert.equal(stages.length, fieldOf(LAYOUT.blocks.trace, 'stages').count);
    assert.equal(stages[0].length, 4);
    assert.ok(stages[0].every(v => !v.crossing));
    const last = stages[stages.length - 1];
    assert.equal(last.length, clipped.length);
    last.forEach((v, i) => {
      for (const c of ['x', 'y', 'z', 'w']) assert.equal(bitsOf(v[c]), bitsOf(clipped[i][c]), `vertex ${i}, ${c}`);
      assert.equal(typeof v.crossing, 'boolean');
    });
    // The left pass's crossing points lie on x = -w.
    const left = stages[1].filter(v => v.crossing);
    assert.ok(left.length > 0);
    for (const v of left) assert.ok(Math.abs(v.x + v.w) <= 1e-6 * Math.abs(v.w), `(${v.x}, ${v.w}) is off x = -w`);
  });

  it('reads both answers of frame 19, where a corner is behind the eye', () => {
    assert.ok(program.goToFrame(19));
    const result = program.divideFirst();
    assert.equal(result.right.length, 6);
    assert.equal(result.first.length, 3);
    assert.equal(result.differs, true);
    assert.equal(result.noPoint, 0);
    assert.equal([1, 2, 4, 8].filter(bit => result.behind & bit).length, 1);
    assert.ok(Math.abs(Math.min(...result.first.map(p => p[0])) - 0.359) < 1e-3);
    assert.ok(result.right.every(p => p.length === 3 && p.every(Number.isFinite)));
  });

  it('reads a pass stepped edge by edge: its cases, its notes, and the clipper\'s output', () => {
    assert.ok(program.goToFrame(19));
    const steps = program.stepPass(0), trace = program.trace();
    assert.equal(steps.plane, 0);
    assert.deepEqual(steps.input, trace[0].map(({x, y, z, w}) => ({x, y, z, w})));
    assert.deepEqual(steps.output, trace[1].map(({x, y, z, w}) => ({x, y, z, w})));
    assert.deepEqual(steps.edges.map(e => e.kind), ['leaving', 'entering', 'both-inside', 'both-inside']);
    const behind = trace[0].findIndex(v => v.w < 0);
    assert.ok(steps.edges[behind].notes.startBehind && steps.edges[(behind + 3) % 4].notes.endBehind);
    assert.ok(steps.edges.every(e => typeof e.notes.keptOnEdge === 'boolean' && Number.isFinite(e.dStart)));
    let written = 0;
    for (const e of steps.edges) {
      assert.equal(e.outputStart, written);
      written += e.added;
      assert.equal(Number.isNaN(e.t), e.kind === 'both-inside' || e.kind === 'both-outside');
    }
    assert.equal(written, steps.output.length);
    assert.equal(program.stepPass(6).edges.length, 0);
  });

  it('reads a corner followed: its world vertex is where the model matrix takes it, its clip vertex the clipper\'s', () => {
    assert.ok(program.goToFrame(30));
    const square = program.trace()[0];
    for (let i = 0; i < 4; ++i) {
      const j = program.followCorner(i);
      assert.ok(j);
      assert.equal(j.corner, i);
      assert.deepEqual(j.clip, {x: square[i].x, y: square[i].y, z: square[i].z, w: square[i].w});
      const m = j.modelMatrix, v = j.model;
      const world = [0, 1, 2, 3].map(r => m[r] * v.x + m[4 + r] * v.y + m[8 + r] * v.z + m[12 + r] * v.w);
      world.forEach((c, r) => assert.ok(Math.abs(c - [j.world.x, j.world.y, j.world.z, j.world.w][r]) < 1e-6));
      assert.equal(j.d.length, 6);
      assert.equal(j.canvas, null, 'there is no canvas under Node.js');
      assert.equal(j.divided === null, square[i].w === 0);
    }
    assert.equal(program.followCorner(4), null);
  });

  it('goes to frames and finds the next where dividing first is wrong', () => {
    assert.ok(program.goToFrame(2));
    assert.equal(program.frame(), 2);
    assert.equal(program.goToFrame(-1), false);
    assert.equal(program.goToFrame(1.5), false);
    assert.equal(program.goToFrame(program.lastFrame() + 1), false);
    assert.equal(program.frame(), 2);
    assert.equal(program.nextDifference(1000), 19);
    const second = program.nextDifference(1000);
    assert.ok(second > 19, `a second search stayed at ${second}`);
    assert.equal(program.frame(), second);
  });
});
