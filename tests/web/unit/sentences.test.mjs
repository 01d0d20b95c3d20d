// The sentences the page says under the divide-first diagram, chosen from the program's answers.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {divideFirstSentences} from '../../../web/page/js/sentences.js';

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
