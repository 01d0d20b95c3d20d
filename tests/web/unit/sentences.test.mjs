// The sentences the page says under the divide-first diagram, chosen from the program's answers.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {setLanguage} from '../../../web/page/js/i18n.js';
import {PLANES} from '../../../web/page/js/planes.js';
import {boundaryFormula, cornerEnd, cornerSides, divideFirstSentences, passTitle, stepSentences} from '../../../web/page/js/sentences.js';

const answers = (behind, noPoint, differs) => ({right: [], first: [], behind, noPoint, differs});

describe('the divide-first sentences', () => {
  // [corners behind the eye, corners with no point, differs, kinds said, words said]
  const CASES = [
    [0, 0, false, ['agree'], ['Every corner is in front of the eye']],
    [0b0001, 0, true, ['behind'], ['A corner is behind the eye', 'sends it to the opposite side', 'is not the part of the square in view']],
    [0b0101, 0, true, ['behind'], ['Two corners are behind', 'sends them']],
    [0b1000, 0, false, ['behind'], ['A corner is behind', 'only happens, here, to come out the same']],
    [0b1110, 0, true, ['behind'], ['Three corners are behind']],
    [0, 0b0100, true, ['no-point'], ['A corner has w = 0', 'leaves that corner out']],
    [0, 0b0011, true, ['no-point'], ['Two corners have w = 0', 'leaves them out']],
    [0b0001, 0b0010, true, ['no-point', 'behind'], ['A corner has w = 0', 'A corner is behind']],
  ];
  for (const [behind, noPoint, differs, kinds, words] of CASES) {
    it(`behind ${behind.toString(2)}, no point ${noPoint.toString(2)}, ${differs ? 'differing' : 'the same'}`, () => {
      const said = divideFirstSentences(answers(behind, noPoint, differs));
      assert.deepEqual(said.map(s => s.kind), kinds);
      const text = said.map(s => s.text).join(' ');
      for (const w of words) assert.ok(text.includes(w), `"${text}" does not say "${w}"`);
    });
  }
});

describe('the words for a step of a pass', () => {
  const notes = (extra = {}) => ({startOnPlane: false, endOnPlane: false, startBehind: false, endBehind: false, keptOnEdge: false, ...extra});
  const steps = (edges, wholeInside = false) => ({plane: 0, input: [], d: [], output: [{}, {}, {}], edges, wholeInside});
  const edge = (kind, extra = {}) => ({from: 1, to: 2, dStart: 0.5, dEnd: -0.25, kind, outputStart: 0, added: 1, t: 2 / 3, notes: notes(), ...extra});

  // [kind, words its sentence must say, words it must not]
  const CASES = [
    ['both-inside', 'both ends are inside', 'crossing'],
    ['leaving', 'leaves the inside', 'enters'],
    ['both-outside', 'writes nothing', 'crossing'],
    ['entering', 'enters the inside', 'leaves'],
  ];
  for (const [kind, says, not] of CASES) {
    it(`says what ${kind} writes`, () => {
      const [first] = stepSentences(steps([edge(kind), edge('both-inside')]), 0);
      assert.ok(first.includes(says) && !first.includes(not), first);
      assert.ok(first.startsWith('Edge 0, vertex 1 \u2192 2'), first);
      if (kind === 'leaving' || kind === 'entering') assert.ok(first.includes('t = dS / (dS - dP) = 0.6667'), first);
    });
  }

  it('names what the clipper\'s contract names, where a step meets it', () => {
    const said = kind => stepSentences(steps([edge(kind.kind, {notes: notes(kind.notes)}), edge('both-inside')]), 0).join(' ');
    assert.match(said({kind: 'leaving', notes: {startOnPlane: true}}), /S lies on the plane.*written twice/);
    assert.match(said({kind: 'entering', notes: {endOnPlane: true}}), /P lies on the plane.*written twice/);
    assert.doesNotMatch(said({kind: 'both-inside', notes: {endOnPlane: true}}), /twice/);
    assert.match(said({kind: 'leaving', notes: {endBehind: true}}), /P is behind the eye \(w < 0\)/);
    assert.match(said({kind: 'entering', notes: {startBehind: true}}), /S is behind the eye/);
    assert.match(said({kind: 'leaving', notes: {keptOnEdge: true}}), /keeps it on the edge/);
  });

  it('says at the last edge that the output is the pass\'s, and when it is the input rotated', () => {
    const last = stepSentences(steps([edge('both-inside'), edge('both-inside')], true), 1).join(' ');
    assert.match(last, /last edge: the 3 vertices written are the pass.s output/);
    assert.match(last, /rotated by one place/);
    assert.doesNotMatch(stepSentences(steps([edge('both-inside'), edge('both-inside')], true), 0).join(' '), /last edge/);
  });
});

describe('the words for a corner followed', () => {
  const journey = (clip, outside, canvas = [10, 20]) => ({clip: {x: clip[0], y: clip[1], z: clip[2], w: clip[3]}, outside,
    divided: clip[3] ? clip.slice(0, 3).map(c => c / clip[3]) : null, canvas});
  it('names the planes a corner is outside, or says it is inside all six', () => {
    assert.equal(cornerSides(journey([0, 0, 0, 1], 0)), 'Inside all six planes.');
    assert.equal(cornerSides(journey([0, 0, 0, 1], 1)), 'Outside the left plane.');
    assert.equal(cornerSides(journey([0, 0, 0, 1], 0b110001)), 'Outside the left, near and far planes.');
  });
  it('divides by a positive w, says why a negative one puts the point on the wrong side, and that 0 gives none', () => {
    assert.match(cornerEnd(journey([0.5, -0.5, 0.25, 0.5], 0)).join(' '), /Divided by w = 0\.5000: normalised device coordinates \(1\.0000, -1\.0000, 0\.5000\)\..*pixel \(10\.0, 20\.0\)/);
    assert.match(cornerEnd(journey([0.5, -0.5, 0.25, -0.5], 3)).join(' '), /behind the eye.*\(-1\.0000, 1\.0000, -0\.5000\).*opposite side/);
    assert.match(cornerEnd(journey([0.5, -0.5, 0.25, 0], 3)).join(' '), /w = 0.*no point/);
  });
});

describe('a vertex behind the eye in a step', () => {
  it('is outside the pass\'s plane, or inside it and taken out by the left or the right pass', () => {
    const notes = {startOnPlane: false, endOnPlane: false, startBehind: false, endBehind: true, keptOnEdge: false};
    const step = kind => stepSentences({plane: 0, input: [], d: [], output: [], wholeInside: false, edges: [
      {from: 0, to: 1, dStart: 1, dEnd: kind === 'leaving' ? -1 : 1, kind, outputStart: 0, added: 1, t: 0.5, notes},
      {from: 1, to: 0, dStart: 1, dEnd: 1, kind: 'both-inside', outputStart: 1, added: 1, t: NaN, notes}]}, 0).join(' ');
    assert.match(step('leaving'), /P is behind the eye \(w < 0\): the pass takes it as any vertex outside its plane/);
    assert.match(step('both-inside'), /P is behind the eye \(w < 0\), yet inside this plane/);
  });
});

describe('a pass\'s boundary value', () => {
  // The summary's formula is the one each language's title ends with, and it is negative outside:
  // at a vertex just beyond its plane (the coordinate a tenth past ±w) it gives d = -0.1.
  it('is the formula of the title in every language, and negative just outside the plane', () => {
    for (const code of ['en', 'de']) {
      setLanguage(code);
      PLANES.forEach((plane, i) => {
        const formula = boundaryFormula(i);
        assert.ok(passTitle(i).includes(`${formula} \u2265 0`), `${code}: "${passTitle(i)}" does not say ${formula} \u2265 0`);
        const [, sign] = formula.match(/^w ([+-]) [xyz]$/) || [];
        const w = 1, a = plane.sign * 1.1;
        assert.ok(w + (sign === '+' ? a : -a) < 0, `${formula} is not negative outside the ${plane.name} plane`);
      });
    }
    setLanguage('en');
  });
});
