// Practice: what the learner answered of each kind of question, kept across visits, and the order
// in which practice brings the kinds back: those answered wrong last first, then those not seen for
// longest. A simple Leitner scheme: a right answer moves a kind up a box, a wrong one back to the
// first.
//
// Conventions
//   - The record is kept in localStorage (PRACTICE_KEY) as JSON; where storage is refused, or holds
//     something that is not a record, practice starts afresh and nothing breaks.
//   - Times are milliseconds, as Date.now() gives them; the functions take the time as an argument.

import {keep, kept} from './words.js';

export const PRACTICE_KEY = 'orlavane.practice';
export const BOXES = 5;

/**
 * @typedef {object} KindRecord
 * @property {number} box  1 to BOXES
 * @property {number} seen  when it was last answered
 * @property {number} right  answers right, in all
 * @property {number} wrong  answers wrong, in all
 * @property {boolean} lastRight  whether the last answer was right
 */

/** @typedef {Record<string, KindRecord>} PracticeRecord  by the kind's id */

/**
 * The record with an answer to a kind added.
 * @param {PracticeRecord} record @param {string} kind @param {boolean} right @param {number} now
 * @returns {PracticeRecord}
 */
export function recordAnswer(record, kind, right, now) {
  const was = record[kind] || {box: 1, seen: 0, right: 0, wrong: 0, lastRight: true};
  return {...record, [kind]: {
    box: right ? Math.min(BOXES, was.box + 1) : 1, seen: now,
    right: was.right + (right ? 1 : 0), wrong: was.wrong + (right ? 0 : 1), lastRight: right,
  }};
}

/**
 * The kinds in the order practice brings them back: those whose last answer was wrong first, then
 * the rest by when they were last seen (never first), each group in the lower box first.
 * @param {PracticeRecord} record @param {string[]} kinds
 * @returns {string[]}
 */
export function practiceOrder(record, kinds) {
  const key = (/** @type {string} */ kind) => {
    const r = record[kind];
    return r ? [r.lastRight ? 1 : 0, r.seen, r.box] : [1, 0, 0];
  };
  return kinds.map((kind, i) => ({kind, i, key: key(kind)}))
    .sort((a, b) => a.key[0] - b.key[0] || a.key[1] - b.key[1] || a.key[2] - b.key[2] || a.i - b.i)
    .map(entry => entry.kind);
}

/** @param {unknown} value @returns {value is KindRecord} */
function isKindRecord(value) {
  const r = /** @type {Record<string, unknown>} */ (value);
  return !!r && typeof r === 'object' && [r.box, r.seen, r.right, r.wrong].every(n => typeof n === 'number' && Number.isFinite(n)) &&
         typeof r.lastRight === 'boolean';
}

/**
 * A record read from what storage kept: only the kinds given, each only when it is a record.
 * @param {string | null} words @param {string[]} kinds @returns {PracticeRecord}
 */
export function readRecord(words, kinds) {
  /** @type {PracticeRecord} */
  const record = {};
  let parsed;
  try {
    parsed = JSON.parse(words || '{}');
  } catch (e) {
    return record;
  }
  if (!parsed || typeof parsed !== 'object') return record;
  for (const kind of kinds) if (isKindRecord(parsed[kind])) record[kind] = parsed[kind];
  return record;
}

/** The learner's record, kept across visits where storage allows. */
export class Practice {
  /** @param {string[]} kinds */
  constructor(kinds) {
    this.kinds = kinds;
    this.record = readRecord(kept(PRACTICE_KEY), kinds);
  }

  /** @param {string} kind @param {boolean} right */
  answered(kind, right) {
    this.record = recordAnswer(this.record, kind, right, Date.now());
    keep(PRACTICE_KEY, JSON.stringify(this.record));
  }

  /**
   * Takes in a record kept elsewhere (a course's LMS): of each kind, the one seen last.
   * @param {unknown} other
   */
  take(other) {
    const read = readRecord(JSON.stringify(other), this.kinds);
    for (const [kind, r] of Object.entries(read)) {
      if (!this.record[kind] || this.record[kind].seen < r.seen) this.record = {...this.record, [kind]: r};
    }
    keep(PRACTICE_KEY, JSON.stringify(this.record));
  }

  /** @returns {string[]} the kinds, in the order practice brings them back */
  order() { return practiceOrder(this.record, this.kinds); }

  /** @param {string} kind @returns {boolean} whether it was ever answered right */
  rightOnce(kind) { return !!this.record[kind] && this.record[kind].right > 0; }
}
