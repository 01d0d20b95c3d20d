// The sentences the page says about what it shows, chosen from what the program computed. Pure
// functions of their arguments (and of the language they are said in), so that they are tested
// without a browser.

import {count as countText, number, text} from './i18n.js';
import {PLANES} from './planes.js';

/** @typedef {import('./program.js').DivideFirst} DivideFirst */
/** @typedef {import('./program.js').PassSteps} PassSteps */
/** @typedef {import('./program.js').CornerJourney} CornerJourney */
/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {{kind: 'no-point' | 'behind' | 'agree', text: string}} Sentence */

/** @param {number} mask a bit per vertex @returns {number} how many bits are set */
function corners(mask) {
  let n = 0;
  for (let i = 0; i < 12; ++i) n += (mask >> i) & 1;
  return n;
}

/** "Two" for 2 corners, in words. @param {number} n 2 to 12 */
function countWord(n) { return text(/** @type {Key} */ (`count.${n}`)); }

/**
 * What dividing by w first does to the polygon's corners (the square's) or vertices (the
 * learner's polygon), one sentence per kind.
 * @param {DivideFirst} result
 * @param {boolean} [ownPolygon] the learner's polygon, not the square
 * @returns {Sentence[]}
 */
export function divideFirstSentences(result, ownPolygon = false) {
  /** @type {Sentence[]} */
  const said = [];
  const zero = corners(result.noPoint), behind = corners(result.behind);
  const key = (/** @type {string} */ square, /** @type {string} */ own) => /** @type {Key} */ (ownPolygon ? own : square);
  if (zero) {
    said.push({kind: 'no-point', text: zero === 1 ? text(key('divide.noPoint.one', 'divide.vertexNoPoint.one'))
                                                   : text(key('divide.noPoint.more', 'divide.vertexNoPoint.more'), {count: countWord(zero)})});
  }
  if (behind) {
    const outcome = text(result.differs ? key('divide.differs', 'divide.differsPolygon') : 'divide.same');
    said.push({kind: 'behind', text: behind === 1 ? text(key('divide.behind.one', 'divide.vertexBehind.one'), {outcome})
      : text(key('divide.behind.more', 'divide.vertexBehind.more'), {count: countWord(behind), outcome})});
  }
  if (!zero && !behind) said.push({kind: 'agree', text: text(key('divide.agree', 'divide.agreeVertices'))});
  return said;
}

/** @param {number} plane 0 to 5 @returns {string} its name, as the page says it */
export function planeName(plane) { return text(/** @type {Key} */ (`plane.${PLANES[plane].name}`)); }

/** @param {number} plane @returns {string} "left: inside where x >= -w, that is w + x >= 0" */
export function passTitle(plane) { return text(/** @type {Key} */ (`pass.title.${PLANES[plane].name}`)); }

/**
 * The boundary value's formula, the same in every language: "w + x" where the outside is -w > x.
 * @param {number} plane @returns {string}
 */
export function boundaryFormula(plane) {
  const {axis, sign} = PLANES[plane];
  return `w ${sign < 0 ? '+' : '-'} ${axis}`;
}

/**
 * The sentences for edge i of a pass: its case and what it writes, then whatever it meets that
 * the clipper's contract names.
 * @param {PassSteps} steps
 * @param {number} i
 * @returns {string[]}
 */
export function stepSentences(steps, i) {
  const e = steps.edges[i];
  const said = [text(/** @type {Key} */ (`step.${e.kind}`), {
    edge: i, from: e.from, to: e.to, dS: number(e.dStart, {signed: true}), dP: number(e.dEnd, {signed: true}),
    t: number(e.t),
  })];
  const n = e.notes;
  if (n.startOnPlane) said.push(text('step.startOnPlane'));
  if (n.endOnPlane) said.push(text('step.endOnPlane'));
  if ((n.startOnPlane && e.kind === 'leaving') || (n.endOnPlane && e.kind === 'entering')) said.push(text('step.twice'));
  const startInside = e.kind === 'both-inside' || e.kind === 'leaving', endInside = e.kind === 'both-inside' || e.kind === 'entering';
  if (n.startBehind) said.push(text(startInside ? 'step.startBehindInside' : 'step.startBehind'));
  if (n.endBehind) said.push(text(endInside ? 'step.endBehindInside' : 'step.endBehind'));
  if (n.keptOnEdge) said.push(text('step.keptOnEdge', {t: number(e.t)}));
  if (i === steps.edges.length - 1) {
    if (steps.wholeInside) said.push(text('pass.wholeInside'));
    said.push(text('step.last', {count: countText(steps.output.length)}));
  }
  return said;
}

/**
 * What the corner's boundary values say: the planes it is outside, or that it is inside all six.
 * @param {CornerJourney} journey
 */
export function cornerSides(journey) {
  const names = [];
  for (let plane = 0; plane < 6; ++plane) if (journey.outside & (1 << plane)) names.push(planeName(plane));
  if (!names.length) return text('corner.inside');
  const planes = names.length === 1 ? names[0] : text('corner.and', {first: names.slice(0, -1).join(', '), last: names[names.length - 1]});
  return text(names.length === 1 ? 'corner.outside' : 'corner.outsideMany', {planes});
}

/**
 * The end of the corner's journey: its division by w, and where the canvas draws it; or why
 * dividing does not give the corner.
 * @param {CornerJourney} journey
 * @returns {string[]}
 */
export function cornerEnd(journey) {
  const w = journey.clip.w, d = journey.divided;
  if (w === 0 || !d) return [text('corner.zero')];
  const divided = {w: number(w), x: number(d[0]), y: number(d[1]), z: number(d[2])};
  if (w < 0) return [text('corner.behind', divided)];
  const said = [text('corner.divided', divided)];
  said.push(journey.canvas ? text('corner.onCanvas', {x: number(journey.canvas[0], {digits: 1}), y: number(journey.canvas[1], {digits: 1})})
                           : text('corner.notOnCanvas'));
  return said;
}
