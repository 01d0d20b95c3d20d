// The questions the lesson asks: each kind, the chapter that asks it, how it is answered and how
// closely, the figures it keeps back until it is answered; a question's name in links; and the
// checking of an answer against the program's. Pure functions of their arguments, so that they are
// tested without a browser.
//
// Conventions
//   - A question is a kind and a seed, named "kind.seed" in links (question=edge-case.4711); the
//     program makes the question from them (orlavaneMakeQuestion), the same one every time.
//   - The kinds are in the program's order (its QuestionKind, reported in its layout).
//   - An answer is right when it is the program's answer, or within the kind's tolerance of it (the
//     tolerance itself included); what is not an answer at all is named by a key of the language
//     tables, and the question stays open.

/** @typedef {import('./i18n.js').Key} Key */

/**
 * How a kind is answered:
 *   number  a number typed, right within `tolerance`
 *   count   a whole number typed, right when it is the answer
 *   planes  any of the six planes ticked: right when they are the planes of the answer's bits
 *   case    one of an edge's four cases
 *   sides   one of: left only, right only, both, neither (the answer's bits 1 and 2)
 *   yesNo   yes (0: the same) or no (1: another polygon)
 *   place   a point put in the pass's (a, w) diagram, right within `tolerance` of the answer's point
 *   picture one of three pictures shown: the first, the second or the third
 *   fate    what a strategy does with a triangle: culls it, sends it as it is, or clips it
 * @typedef {'number' | 'count' | 'planes' | 'case' | 'sides' | 'yesNo' | 'place' | 'picture' | 'fate'} AnswerWay
 */

/**
 * @typedef {object} QuestionKind
 * @property {string} id  its name in links
 * @property {string} chapter  the chapter that asks it
 * @property {AnswerWay} way
 * @property {number} [tolerance]  how far a number or a place may be from the answer
 * @property {import('./chapters.js').Figure[]} keeps  the figures kept back until it is answered: they would show the answer
 */

/** @type {QuestionKind[]} */
export const QUESTION_KINDS = [
  {id: 'clip-w', chapter: 'projection', way: 'number', tolerance: 0.01, keeps: ['corner']},
  {id: 'outside-planes', chapter: 'inequalities', way: 'planes', keeps: ['corner']},
  {id: 'edge-case', chapter: 'one-edge', way: 'case', keeps: ['passes', 'pass']},
  {id: 'crossing-t', chapter: 'one-edge', way: 'number', tolerance: 0.005, keeps: ['passes', 'pass']},
  {id: 'crossing-place', chapter: 'six-planes', way: 'place', tolerance: 0.05, keeps: ['passes', 'pass', 'table']},
  {id: 'pass-count', chapter: 'six-planes', way: 'count', keeps: ['passes', 'pass', 'table']},
  {id: 'behind-sides', chapter: 'behind', way: 'sides', keeps: ['passes', 'pass', 'corner']},
  {id: 'world-z', chapter: 'back-to-world', way: 'number', tolerance: 0.01, keeps: []},
  {id: 'divide-first', chapter: 'divide-first', way: 'yesNo', keeps: ['divideFirst']},
  {id: 'right-fill', chapter: 'pixels', way: 'picture', keeps: []},
  {id: 'guard-fate', chapter: 'hardware', way: 'fate', keeps: ['gpu']},
];

export const LAST_SEED = 999999;

/** The choices of the kinds answered by choosing, by the way they are answered, in the order shown. */
export const CHOICES = {
  planes: ['left', 'right', 'bottom', 'top', 'near', 'far'],
  case: ['both-inside', 'leaving', 'both-outside', 'entering'],
  sides: ['left', 'right', 'both', 'neither'],
  yesNo: ['same', 'differs'],
  picture: ['first', 'second', 'third'],
  fate: ['culled', 'sent', 'clipped'],
};

/** @param {string} id @returns {number} the kind's index, or -1 */
export function kindIndex(id) { return QUESTION_KINDS.findIndex(k => k.id === id); }

/** @param {string} chapter @returns {QuestionKind[]} the kinds a chapter asks */
export function kindsOf(chapter) { return QUESTION_KINDS.filter(k => k.chapter === chapter); }

/** @param {number} kind @param {number} seed @returns {string} the question's name in links */
export function questionId(kind, seed) { return `${QUESTION_KINDS[kind].id}.${seed}`; }

/**
 * A question's name read: its kind and seed, or null when it names none (a kind the lesson does
 * not ask, a seed that is not a whole number from 0 to LAST_SEED).
 * @param {string} text
 * @returns {{kind: number, seed: number} | null}
 */
export function readQuestionId(text) {
  const match = /^([a-z-]+)\.(\d{1,6})$/.exec(text);
  if (!match) return null;
  const kind = kindIndex(match[1]), seed = Number(match[2]);
  return kind >= 0 && seed <= LAST_SEED ? {kind, seed} : null;
}

/** @returns {number} a seed, at random */
export function randomSeed() { return Math.floor(Math.random() * (LAST_SEED + 1)); }

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * A number typed: {value}, or {problem} naming the key that says why it is not one.
 * @param {string} words
 * @returns {{value: number, problem?: undefined} | {problem: Key, value?: undefined}}
 */
export function readAnswerNumber(words) {
  const text = words.trim().replace(/^\u2212/, '-');
  if (!text) return {problem: 'question.empty'};
  // One comma and no point: the comma is the decimal separator.
  const plain = text.indexOf('.') < 0 && text.split(',').length === 2 ? text.replace(',', '.') : text;
  if (/^[+-]?(nan|inf(inity)?)$/i.test(plain) || /^[+-]?\u221e$/.test(plain)) return {problem: 'question.notFinite'};
  if (!NUMBER.test(plain)) return {problem: 'question.notNumber'};
  const value = Number(plain);
  return isFinite(value) ? {value} : {problem: 'question.notFinite'};
}

/**
 * @typedef {{right: boolean, problem?: undefined} | {problem: Key, right?: undefined}} Verdict
 *   right or wrong; or, for what is no answer at all, the key that says why
 */

/**
 * Whether a number is within a tolerance of the answer, the tolerance itself included (and the
 * rounding of its decimal digits: 0.26 is within 0.01 of 0.25).
 * @param {number} value @param {number} answer @param {number} tolerance
 */
export function withinTolerance(value, answer, tolerance) {
  return Math.abs(value - answer) <= tolerance * (1 + 1e-9) + 1e-12;
}

/**
 * Checks an answer against the program's.
 * @param {QuestionKind} kind
 * @param {{answer: number, point: [number, number] | null}} right  the program's answer; for a
 *   place, the point in the diagram's (a, w)
 * @param {string | number | [number, number]} given  the words typed (number, count); the choice's
 *   bits or index (planes, case, sides, yesNo); the point put (place)
 * @param {number} [reach]  for a place: how far the diagram reaches from its middle, each way
 * @returns {Verdict}
 */
export function checkAnswer(kind, right, given, reach = Infinity) {
  switch (kind.way) {
    case 'number':
    case 'count': {
      const read = readAnswerNumber(String(given));
      if (read.problem) return {problem: read.problem};
      const value = /** @type {number} */ (read.value);
      if (kind.way === 'count') return Number.isInteger(value) && value >= 0 ? {right: value === right.answer} : {problem: 'question.notCount'};
      return {right: withinTolerance(value, right.answer, /** @type {number} */ (kind.tolerance))};
    }
    case 'place': {
      const [a, w] = /** @type {[number, number]} */ (given);
      if (!(Math.abs(a) <= reach && Math.abs(w) <= reach)) return {problem: 'question.outside'};
      const [ra, rw] = /** @type {[number, number]} */ (right.point);
      return {right: withinTolerance(Math.hypot(a - ra, w - rw), 0, /** @type {number} */ (kind.tolerance))};
    }
    case 'sides': {
      // The choices' order: left only, right only, both, neither; the answer's bits: 1 left, 2 right.
      const bits = given === '' ? undefined : [1, 2, 3, 0][Number(given)];
      return bits === undefined ? {problem: 'question.choose'} : {right: bits === right.answer};
    }
    default:
      // planes: a bit per plane ticked (none ticked is no answer); case, yesNo, picture, fate: the choice's index.
      if (given === '' || given === null || Number.isNaN(Number(given)) || (kind.way === 'planes' && !given)) return {problem: 'question.choose'};
      return {right: Number(given) === right.answer};
  }
}
