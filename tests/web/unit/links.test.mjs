// Links to a moment, without a browser: every valid link reads back to the same bits, every
// written link reads back to the moment it was written from, and each link that is not understood
// is named in one line, without an exception.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {floatText, momentText, parseFragment} from '../../../web/page/js/links.js';

const LAST_FRAME = 16777216;
const MAX_FLOAT = 3.4028234663852886e38, SMALLEST_FLOAT = 1.401298464324817e-45;

/** @param {number} n the float with these 32 bits */
function floatOfBits(n) { return new Float32Array(new Uint32Array([n]).buffer)[0]; }

/** A fixed sequence of random 32-bit patterns. */
function* randomBits(count, seed = 20261212) {
  let state = seed;
  for (let i = 0; i < count; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    yield state;
  }
}

describe('valid links', () => {
  // [fragment, what it must read as]
  const VALID = [
    ['#frame=120&view=clip&pitch=21.09375&yaw=28.125', {frame: 120, clipSpace: true, pitch: 21.09375, yaw: 28.125}],
    ['#pitch=-45&yaw=-28.125', {frame: 0, clipSpace: false, pitch: -45, yaw: -28.125}],
    ['#pitch=0&yaw=-0', {frame: 0, clipSpace: false, pitch: 0, yaw: -0}],
    ['#pitch=-0.0&yaw=+0', {frame: 0, clipSpace: false, pitch: -0, yaw: 0}],
    [`#pitch=${MAX_FLOAT}&yaw=-3.4028235e38`, {frame: 0, clipSpace: false, pitch: MAX_FLOAT, yaw: -MAX_FLOAT}],
    ['#pitch=1e-45&yaw=-1.4e-45', {frame: 0, clipSpace: false, pitch: SMALLEST_FLOAT, yaw: -SMALLEST_FLOAT}],
    ['#pitch=-2.5E+2&yaw=1e3', {frame: 0, clipSpace: false, pitch: -250, yaw: 1000}],
    ['#pitch=.5&yaw=7.', {frame: 0, clipSpace: false, pitch: 0.5, yaw: 7}],
    ['#pitch=0.1', {frame: 0, clipSpace: false, pitch: Math.fround(0.1), yaw: 0}],
    ['#frame=0&view=world', {frame: 0, clipSpace: false, pitch: 0, yaw: 0}],
    [`#frame=${LAST_FRAME}`, {frame: LAST_FRAME, clipSpace: false, pitch: 0, yaw: 0}],
    ['frame=7', {frame: 7, clipSpace: false, pitch: 0, yaw: 0}],
    ['#yaw=1%2e5', {frame: 0, clipSpace: false, pitch: 0, yaw: 1.5}],
    ['#frame=19&view=world&pitch=0&yaw=0&pass=left&edge=3&corner=1', {frame: 19, pass: 0, edge: 3, corner: 1}],
    ['#pass=far', {pass: 5, edge: 0, corner: null}],
    ['#corner=0', {pass: null, edge: null, corner: 0}],
    ['#edge=143&pass=top', {pass: 3, edge: 143}],
    ['#frame=5', {pass: null, edge: null, corner: null}],
  ];
  for (const [fragment, moment] of VALID) {
    it(`reads ${fragment} to the same bits`, () => {
      const reading = parseFragment(fragment, LAST_FRAME);
      assert.ok(reading && reading.moment, `${fragment}: ${JSON.stringify(reading)}`);
      for (const key of Object.keys(moment))
        assert.ok(Object.is(reading.moment[key], moment[key]), `${fragment}: ${key} is ${reading.moment[key]}, not ${moment[key]}`);
    });
  }

  it('has no fragment at all for an empty address', () => {
    assert.equal(parseFragment('', LAST_FRAME), null);
    assert.equal(parseFragment('#', LAST_FRAME), null);
  });
});

describe('written links', () => {
  it('read back to the moment they were written from, for any finite float angles', () => {
    let tried = 0;
    for (const bits of randomBits(20000)) {
      const pitch = floatOfBits(bits), yaw = floatOfBits(bits ^ 0x80000000);
      if (!isFinite(pitch)) continue;
      const pass = bits % 7 < 6 ? bits % 7 : null, corner = bits % 5 < 4 ? bits % 5 : null;
      const moment = {frame: bits % (LAST_FRAME + 1), clipSpace: (bits & 1) === 1, pitch, yaw, pass,
                      edge: pass === null ? null : bits % 144, corner};
      const reading = parseFragment(momentText(moment), LAST_FRAME);
      assert.ok(reading && reading.moment, momentText(moment));
      for (const key of Object.keys(moment))
        assert.ok(Object.is(reading.moment[key], moment[key]), `${momentText(moment)}: ${key}`);
      ++tried;
    }
    assert.ok(tried > 19000);
  });

  it('write each angle with the fewest digits that read back to the same float', () => {
    const CASES = [[0, '0'], [-0, '-0'], [45, '45'], [-28.125, '-28.125'], [Math.fround(0.1), '0.1'],
                   [Math.fround(21.09375), '21.09375'], [MAX_FLOAT, '3.4028235e+38'], [SMALLEST_FLOAT, '1e-45'],
                   [Math.fround(1 / 3), '0.33333334']];
    for (const [value, text] of CASES) assert.equal(floatText(value), text);
    for (const bits of randomBits(5000, 7)) {
      const value = floatOfBits(bits);
      if (!isFinite(value)) continue;
      const text = floatText(value);
      const digits = text.replace(/^-|e.*$|\./g, '').replace(/^0+/, '').replace(/0+$/, '').length;
      assert.ok(Object.is(Math.fround(Number(text)), value), `${text} is not ${value}`);
      if (digits > 1) {
        const shorter = Number(value.toPrecision(digits - 1));
        assert.ok(!Object.is(Math.fround(shorter), value), `${value} reads back from ${shorter}, shorter than ${text}`);
      }
    }
  });

  it('name the view, the frame and both angles, and the pass, its edge and the corner when there are', () => {
    assert.equal(momentText({frame: 19, clipSpace: false, pitch: 21.09375, yaw: -28.125, pass: null, edge: null, corner: null}),
                 'frame=19&view=world&pitch=21.09375&yaw=-28.125');
    assert.equal(momentText({frame: 1234567, clipSpace: true, pitch: 0, yaw: 0, pass: 1, edge: 3, corner: 2}),
                 'frame=1234567&view=clip&pitch=0&yaw=0&pass=right&edge=3&corner=2');
  });
});

describe('links that are not understood', () => {
  // [fragment, words the one line must name]
  const BAD = [
    ['#frame=-3', 'frame=-3'], ['#frame=abc', 'frame=abc'], ['#frame=1.5', 'frame=1.5'], ['#frame=', 'frame='],
    ['#frame', 'frame=null'], ['#frame=99999999999', 'frame=99999999999'], [`#frame=${LAST_FRAME + 1}`, 'not a frame from 0 to'],
    ['#frame=1e3', 'frame=1e3'], ['#frame=0x10', 'frame=0x10'],
    ['#view=sideways', 'view=sideways'], ['#view=Clip', 'view=Clip'], ['#view=', 'neither world nor clip'],
    ['#pitch=north', 'pitch=north'], ['#yaw=1e999', 'yaw=1e999'], ['#pitch=NaN', 'pitch=NaN'],
    ['#yaw=Infinity', 'yaw=Infinity'], ['#pitch=-Infinity', 'pitch=-Infinity'], ['#pitch=0x10', 'pitch=0x10'],
    ['#pitch=', 'pitch= is not'], ['#yaw=1,5', 'yaw=1,5'], ['#yaw=%20', 'yaw=  is not'], ['#pitch=1e39', 'pitch=1e39'],
    ['#speed=2', '"speed"'], ['#frame=10&frame=20', 'frame is given twice'], ['#frame=%zz', '"frame=%zz"'],
    ['#%zz=1', '"%zz=1" is not readable'], ['#constructor=1', '"constructor" is not part'],
    ['#__proto__=1', '"__proto__" is not part'], ['#toString', '"toString" is not part'], ['#&', '"" is not part'],
    ['#pass=middle', 'pass=middle is not one of left, right, bottom, top, near, far'], ['#pass=Left', 'pass=Left'],
    ['#edge=2', 'edge is given without a pass'], ['#pass=left&edge=-1', 'edge=-1 is not an edge number'],
    ['#pass=left&edge=144', 'edge=144'], ['#pass=left&edge=1.5', 'edge=1.5'], ['#corner=4', 'corner=4 is not a corner from 0 to 3'],
    ['#corner=1.0', 'corner=1.0'], ['#corner=', 'corner= is not'], ['#pass=left&pass=right', 'pass is given twice'],
  ];
  for (const [fragment, named] of BAD) {
    it(`names what it did not use in ${fragment}`, () => {
      const reading = parseFragment(fragment, LAST_FRAME);
      assert.ok(reading && reading.problems, `${fragment} was taken: ${JSON.stringify(reading)}`);
      const line = reading.problems.join('; ');
      assert.ok(line.includes(named), `for ${fragment} the page says "${line}"`);
      assert.ok(!line.includes('\n'));
    });
  }

  it('never throws, whatever the fragment', () => {
    const pieces = ['frame', 'view', 'pitch', 'yaw', 'pass', 'edge', 'corner', 'left', '=', '&', '%', '%2', '%zz', '-', '.', 'e',
                    '1', '0', 'clip', '#', ' ', '\u00e9', '\ud800'];
    for (const bits of randomBits(20000, 99)) {
      let text = '', state = bits;
      for (let i = 0; i < (bits % 12); ++i) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        text += pieces[state % pieces.length];
      }
      const reading = parseFragment(text, LAST_FRAME);
      assert.ok(reading === null || reading.moment || reading.problems.length > 0, text);
    }
  });
});
