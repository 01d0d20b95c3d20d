// The learner's polygon as words: what a cell takes and why it refuses, and a polygon written into
// a link and read back, the same bits, whatever the polygon; and any words at all read without an
// exception, taken only when they are what a polygon is written as.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {parseFragment} from '../../../web/page/js/links.js';
import {MOST_VERTICES, POLYGON_TEXT_LIMIT, addVertex, moveVertex, polygonText, readFloat, readPolygon, removeVertex, setCoordinate} from '../../../web/page/js/polygon.js';

const MAX_FLOAT = 3.4028234663852886e38;

function* randomBits(count, seed) {
  let state = seed;
  for (let i = 0; i < count; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    yield state;
  }
}
const floatOfBits = n => new Float32Array(new Uint32Array([n]).buffer)[0];

describe('a typed coordinate', () => {
  // [typed, the float it gives]
  const TAKEN = [['0.5', 0.5], ['-1', -1], ['+2', 2], ['0,25', 0.25], ['-,5', -0.5], ['.5', 0.5], ['7.', 7], ['1e-3', Math.fround(0.001)],
                 ['  3.25  ', 3.25], ['-0', -0], ['0.1', Math.fround(0.1)], ['3.4028235e38', MAX_FLOAT], ['1e-46', 0], ['1E+2', 100]];
  for (const [typed, value] of TAKEN) {
    it(`takes "${typed}" as ${value}`, () => {
      const read = readFloat(typed);
      assert.ok(Object.is(read.value, value), `${typed} gives ${JSON.stringify(read)}`);
    });
  }
  // [typed, the problem's key]: text, NaN and infinities, beyond a float's range, nothing
  const REFUSED = [['abc', 'polygon.notNumber'], ['1.2.3', 'polygon.notNumber'], ['1,2,3', 'polygon.notNumber'], ['0x10', 'polygon.notNumber'],
                   ['1 2', 'polygon.notNumber'], ['NaN', 'polygon.notFinite'], ['nan', 'polygon.notFinite'], ['Infinity', 'polygon.notFinite'],
                   ['-inf', 'polygon.notFinite'], ['\u221e', 'polygon.notFinite'], ['1e39', 'polygon.beyond'], ['-3.5e38', 'polygon.beyond'],
                   ['1e999', 'polygon.beyond'], ['', 'polygon.empty'], ['   ', 'polygon.empty'], ['1,5.2', 'polygon.notNumber']];
  for (const [typed, problem] of REFUSED) {
    it(`refuses "${typed}": ${problem}`, () => assert.deepEqual(readFloat(typed), {problem}));
  }
});

describe('a polygon in a link', () => {
  it('reads back to the same bits, whatever the floats and the count', () => {
    let tried = 0;
    const bits = randomBits(60000, 5);
    for (let k = 0; k < 3000; ++k) {
      const n = 3 + k % (MOST_VERTICES - 2), vertices = [];
      for (let i = 0; i < n; ++i) {
        const v = [];
        for (let c = 0; c < 4; ++c) {
          const f = floatOfBits(bits.next().value);
          v.push(isFinite(f) ? f : -0);
        }
        vertices.push(v);
      }
      const words = polygonText(vertices);
      assert.ok(words.length <= POLYGON_TEXT_LIMIT, `${words.length} characters`);
      const read = readPolygon(words);
      assert.ok(read.vertices, words);
      read.vertices.forEach((v, i) => v.forEach((c, j) => assert.ok(Object.is(c, vertices[i][j]), `${words}: ${i}, ${j}`)));
      // And through a whole fragment, as a link is opened.
      const moment = parseFragment(`#frame=3&polygon=${words}`, 100).moment;
      assert.ok(moment && moment.polygon.length === n);
      ++tried;
    }
    assert.equal(tried, 3000);
  });

  it('says what is wrong with a polygon that is not one', () => {
    const CASES = [['1,2,3,4;5,6,7,8', 'problem.polygonCount'], [Array(13).fill('0,0,0,1').join(';'), 'problem.polygonCount'],
                   ['1,2,3;4,5,6,7;8,9,0,1', 'problem.polygonVertex'], ['1,2,3,4,5;1,1,1,1;2,2,2,2', 'problem.polygonVertex'],
                   ['NaN,0,0,1;0,0,0,1;1,1,1,1', 'problem.polygonNumber'], ['1e39,0,0,1;0,0,0,1;1,1,1,1', 'problem.polygonNumber'],
                   ['a,0,0,1;0,0,0,1;1,1,1,1', 'problem.polygonNumber'], [',0,0,1;0,0,0,1;1,1,1,1', 'problem.polygonNumber'],
                   ['', 'problem.polygonCount'], ['0'.repeat(POLYGON_TEXT_LIMIT + 1), 'problem.polygonLong']];
    for (const [words, problem] of CASES) assert.equal(readPolygon(words).problem, problem, words.slice(0, 40));
    const said = parseFragment('#polygon=1,2,3,4;5,6,7,8', 100).problems.join('; ');
    assert.match(said, /polygon has 2 vertices, not 3 to 12/);
  });

  it('never throws, and takes exactly the words a polygon is written as', () => {
    const pieces = ['0', '1', '-', '.', 'e', '5', ',', ';', ',', ';', 'NaN', ' ', '%', '2', '+', 'x'];
    let taken = 0;
    const valid = polygonText([[0.5, -1, 0, 1], [2, 0.25, -0.5, 1], [-1.5, 3, 1e-3, -2], [4, 4, 4, 4]]);
    for (const bits of randomBits(30000, 77)) {
      let words = '', state = bits;
      const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0);
      if (bits & 1) {
        // Random pieces of the words polygons are written in.
        for (let i = 0; i < 4 + bits % 60; ++i) words += pieces[next() % pieces.length];
      } else {
        // A polygon written as a link writes it, a few characters changed, dropped or added.
        words = valid;
        for (let i = 0; i < 1 + bits % 3; ++i) {
          const at = next() % (words.length + 1), piece = pieces[next() % pieces.length];
          words = [words.slice(0, at) + piece + words.slice(at + 1), words.slice(0, at) + words.slice(at + 1),
                   words.slice(0, at) + piece + words.slice(at)][next() % 3];
        }
      }
      const read = readPolygon(words);
      assert.ok(read.vertices || read.problem, words);
      if (read.vertices) {
        ++taken;
        // Taken: its vertices, written again and read again, are the same floats.
        const again = readPolygon(polygonText(read.vertices));
        assert.deepEqual(again.vertices, read.vertices);
        assert.ok(read.vertices.flat().every(Number.isFinite));
      }
      assert.doesNotThrow(() => parseFragment('#polygon=' + words, 100));
    }
    assert.ok(taken > 1000, `only ${taken} of the changed polygons were still polygons`);
  });
});

describe('an edit of the polygon', () => {
  const triangle = () => [[0, 0, 0, 1], [1, 0, 0, 1], [0, 1, 0, 1]];

  it('moves one vertex in a diagram\'s two coordinates, held to a float, and leaves the polygon given alone', () => {
    const given = triangle();
    // [axis, point, the vertex after]
    const MOVES = [['x', [0.1, 2], [Math.fround(0.1), 0, 0, 2]], ['y', [-3, 0.5], [1, -3, 0, 0.5]], ['z', [7, -1], [1, 0, 7, -1]],
                   ['z', [1e39, -1e39], [1, 0, 3.4028234663852886e38, -3.4028234663852886e38]]];
    for (const [axis, point, after] of MOVES) {
      const moved = moveVertex(given, 1, axis, point);
      assert.deepEqual(moved[1], after, `${axis} to ${point}`);
      assert.deepEqual([moved[0], moved[2]], [given[0], given[2]]);
    }
    assert.deepEqual(given, triangle());
    assert.equal(moveVertex(given, 3, 'x', [0, 1]), null);
    assert.equal(moveVertex(given, 0, 'x', [NaN, 1]), null);
    assert.equal(moveVertex(given, 0, 'x', [0, Infinity]), null);
  });

  it('adds a vertex halfway from the last back to the first, up to 12; removes one down to 3', () => {
    let polygon = triangle();
    assert.deepEqual(addVertex(polygon).polygon[3], [0, 0.5, 0, 1]);
    for (let n = 4; n <= MOST_VERTICES; ++n) polygon = addVertex(polygon).polygon;
    assert.equal(polygon.length, MOST_VERTICES);
    assert.deepEqual(addVertex(polygon), {problem: 'polygon.tooMany'});
    const fewer = removeVertex(polygon, 5).polygon;
    assert.deepEqual(fewer, polygon.filter((_, i) => i !== 5));
    assert.deepEqual(removeVertex(triangle(), 0), {problem: 'polygon.tooFew'});
  });

  it('sets a typed coordinate, or names what the words are not', () => {
    assert.deepEqual(setCoordinate(triangle(), 2, 3, '-0,5').polygon[2], [0, 1, 0, -0.5]);
    assert.deepEqual(setCoordinate(triangle(), 0, 0, 'NaN'), {problem: 'polygon.notFinite'});
    assert.deepEqual(setCoordinate(triangle(), 0, 0, ''), {problem: 'polygon.empty'});
  });
});
