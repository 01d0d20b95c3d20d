// The words of a question and of its answer's reason, from what the program computed at the
// question's moment: the corner's journey, the pass stepped edge by edge, the clipped polygon
// mapped back, the two answers of dividing first. Pure functions of their arguments (and of the
// language they are said in), so that they are tested without a browser.

import {count, number, text} from './i18n.js';
import {PLANES} from './planes.js';
import {QUESTION_KINDS} from './questions.js';
import {boundaryFormula, cornerSides, divideFirstSentences, planeName} from './sentences.js';
import {strategyPlanes} from './gpu_words.js';

/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./program.js').Vertex} Vertex */

/**
 * @typedef {object} QuestionData  what the program computed at the question's moment
 * @property {import('./program.js').Question} question
 * @property {import('./program.js').CornerJourney | null} journey  the corner asked about
 * @property {import('./program.js').PassSteps | null} steps  the pass asked about, edge by edge
 * @property {Vertex | null} clipped  the clipped polygon's vertex asked about
 * @property {Vertex | null} world  that vertex mapped back to the world
 * @property {import('./program.js').DivideFirst | null} divideFirst  the frame's two answers
 * @property {Vertex[]} square  the square's clip coordinates at the frame
 * @property {import('./program.js').Pixels[] | null} [pictures]  the pictures asked about, in the order shown
 * @property {import('./program.js').StrategyResult | null} [strategy]  the guard band's work on the square at the moment
 */

/** @param {Vertex} v @returns {{x: string, y: string, z: string, w: string}} */
const coordinates = v => ({x: number(v.x), y: number(v.y), z: number(v.z), w: number(v.w)});

/** @param {number} tolerance @returns {string} the tolerance, with as many decimals as it has */
function toleranceText(tolerance) {
  return number(tolerance, {digits: (String(tolerance).split('.')[1] || '').length});
}

/** @param {number} pass @returns {string} where the pass's inside is: "w + x ≥ 0" */
const insideOf = pass => `${boundaryFormula(pass)} \u2265 0`;

/**
 * The edge asked about: the pass's words, its axis, and S and P in the diagram's coordinates.
 * @param {QuestionData} data
 */
function edgeWords(data) {
  const q = data.question, steps = /** @type {import('./program.js').PassSteps} */ (data.steps);
  const e = steps.edges[/** @type {number} */ (q.edge)], axis = PLANES[/** @type {number} */ (q.pass)].axis;
  const s = steps.input[e.from], p = steps.input[e.to];
  return {frame: count(q.frame), plane: planeName(steps.plane), inside: insideOf(steps.plane), edge: count(e.from), axis,
          sa: number(s[axis]), sw: number(s.w), pa: number(p[axis]), pw: number(p.w)};
}

/** @param {QuestionData} data @returns {string} the question, with its tolerance where it has one */
export function questionPrompt(data) {
  const q = data.question, kind = QUESTION_KINDS[q.kind];
  const key = /** @type {Key} */ (`ask.${kind.id}`), frame = count(q.frame);
  let asked;
  switch (kind.id) {
    case 'clip-w': {
      const j = /** @type {import('./program.js').CornerJourney} */ (data.journey);
      asked = text(key, {frame, corner: count(j.corner), x: number(j.world.x), y: number(j.world.y), z: number(j.world.z)});
      break;
    }
    case 'outside-planes':
    case 'behind-sides': {
      const j = /** @type {import('./program.js').CornerJourney} */ (data.journey);
      asked = text(key, {frame, corner: count(j.corner), ...coordinates(j.clip)});
      break;
    }
    case 'pass-count': {
      const steps = /** @type {import('./program.js').PassSteps} */ (data.steps), axis = PLANES[steps.plane].axis;
      const vertices = steps.input.map(v => text('ask.vertexAt', {axis, a: number(v[axis]), w: number(v.w)})).join(', ');
      asked = text(key, {frame, count: count(steps.input.length), plane: planeName(steps.plane), inside: insideOf(steps.plane), vertices});
      break;
    }
    case 'world-z':
      asked = text(key, {frame, vertex: count(/** @type {number} */ (q.vertex)), ...coordinates(/** @type {Vertex} */ (data.clipped))});
      break;
    case 'divide-first':
      asked = text(key, {frame, ws: data.square.map(v => number(v.w)).join(', ')});
      break;
    case 'right-fill':
      asked = text(key, {frame, ws: data.square.map(v => number(v.w)).join(', ')});
      break;
    case 'guard-fate': {
      const k = /** @type {number} */ (q.triangle);
      asked = text(key, {frame, guard: count(/** @type {number} */ (q.guard)), triangle: count(k), b: count(k + 1), c: count(k + 2),
                         ws: data.square.map(v => number(v.w)).join(', ')});
      break;
    }
    default:
      asked = text(key, edgeWords(data));
  }
  return kind.tolerance ? `${asked} ${text('question.tolerance', {tolerance: toleranceText(kind.tolerance)})}` : asked;
}

/**
 * Why an edge is the case it is: its two boundary values, their sides, and what the case writes.
 * @param {import('./program.js').EdgeStep} e
 */
export function edgeReason(e) {
  const side = (/** @type {string} */ name, /** @type {number} */ d, /** @type {string} */ end) =>
    text(d < 0 ? 'why.outside' : 'why.inside', {name, d: number(d, {signed: true}), end});
  return text('why.edge', {start: side('dS', e.dStart, 'S'), end: side('dP', e.dEnd, 'P'),
                           outcome: text(/** @type {Key} */ (`why.case.${e.kind}`))});
}

/**
 * The reason for the right answer, in the program's numbers; for a place, with how far the
 * learner's point is from it when one was put.
 * @param {QuestionData} data
 * @param {[number, number] | null} [placed] the learner's point, in the diagram's (a, w)
 * @returns {string}
 */
export function questionReason(data, placed = null) {
  const q = data.question, kind = QUESTION_KINDS[q.kind];
  const key = /** @type {Key} */ (`why.${kind.id}`);
  const j = data.journey, steps = data.steps;
  switch (kind.id) {
    case 'clip-w': {
      const c = /** @type {import('./program.js').CornerJourney} */ (j);
      return text(key, {z: number(c.world.z), w: number(c.clip.w)});
    }
    case 'outside-planes': {
      const c = /** @type {import('./program.js').CornerJourney} */ (j);
      const values = c.d.map((d, plane) => text('why.value', {formula: boundaryFormula(plane), d: number(d, {signed: true})})).join(', ');
      return text(key, {values, outcome: cornerSides(c)});
    }
    case 'behind-sides': {
      const c = /** @type {import('./program.js').CornerJourney} */ (j);
      return text(key, {w: number(c.clip.w), left: number(c.d[0], {signed: true}), right: number(c.d[1], {signed: true}),
                        outcome: text(/** @type {Key} */ (`why.sides.${c.outside & 3}`))});
    }
    case 'edge-case': {
      const s = /** @type {import('./program.js').PassSteps} */ (steps);
      return edgeReason(s.edges[/** @type {number} */ (q.edge)]);
    }
    case 'crossing-t':
    case 'crossing-place': {
      const s = /** @type {import('./program.js').PassSteps} */ (steps), e = s.edges[/** @type {number} */ (q.edge)];
      const axis = PLANES[s.plane].axis, crossing = s.output[e.outputStart];
      const said = text(key, {dS: number(e.dStart, {signed: true}), dP: number(e.dEnd, {signed: true}), t: number(e.t), axis,
                              a: number(crossing[axis]), w: number(crossing.w)});
      if (!placed) return said;
      const distance = Math.hypot(placed[0] - crossing[axis], placed[1] - crossing.w);
      return `${said} ${text('why.placed', {axis, a: number(placed[0]), w: number(placed[1]), distance: number(distance)})}`;
    }
    case 'pass-count': {
      const s = /** @type {import('./program.js').PassSteps} */ (steps);
      const edges = s.edges.map(e => text('why.edgeWrites', {edge: count(e.from), kind: text(/** @type {Key} */ (`why.kind.${e.kind}`)),
                                                               added: count(e.added)})).join(', ');
      return text(key, {edges, total: count(s.output.length)});
    }
    case 'world-z':
      return text(key, {w: number(/** @type {Vertex} */ (data.clipped).w), z: number(/** @type {Vertex} */ (data.world).z)});
    case 'guard-fate': {
      const k = /** @type {number} */ (q.triangle), t = /** @type {import('./program.js').StrategyResult} */ (data.strategy).triangles[k];
      const guard = count(/** @type {number} */ (q.guard));
      if (t.fate === 'clipped') {
        return text('why.guard-fate.clipped', {triangle: count(k), guard, planes: strategyPlanes('guard-band', t.planes), made: count(t.made)});
      }
      return text(/** @type {Key} */ (`why.guard-fate.${t.fate}`), {triangle: count(k), guard});
    }
    case 'right-fill': {
      const pictures = /** @type {import('./program.js').Pixels[]} */ (data.pictures);
      const at = (/** @type {string} */ pipeline) => pictures.findIndex(p => p.pipeline === pipeline);
      const place = (/** @type {string} */ pipeline) => text(/** @type {Key} */ (`pixels.place.${at(pipeline)}`));
      const placeStart = (/** @type {string} */ pipeline) => text(/** @type {Key} */ (`pixels.placeStart.${at(pipeline)}`));
      const apart = (/** @type {string} */ pipeline) => count(/** @type {import('./program.js').Pixels} */ (pictures.find(p => p.pipeline === pipeline)).apart);
      return text(key, {right: place('right'), affine: placeStart('affine'), dividedT: placeStart('divided-t'),
                        affineCells: apart('affine'), dividedCells: apart('divided-t')});
    }
    default: {
      const result = /** @type {import('./program.js').DivideFirst} */ (data.divideFirst);
      const sentence = divideFirstSentences(result).map(s => s.text).join(' ');
      // The corner that decides it: the first behind the eye, or else the nearest to it.
      let corner = data.square.findIndex(v => v.w < 0);
      if (corner < 0) corner = data.square.reduce((best, v, i) => (v.w < data.square[best].w ? i : best), 0);
      return text(key, {corner: count(corner), w: number(data.square[corner].w), sentence});
    }
  }
}
