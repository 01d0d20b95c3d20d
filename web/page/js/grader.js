// Grading a learner's own clipToPlane against the program's: what the learner's function returned,
// checked to be a polygon; the two polygons compared; the first case where they differ, and a
// hint for the faults that learners' first clippers have. Pure functions of their arguments, so
// that they are tested without a browser; the learner's function itself runs in a worker
// (runner.js), never here.
//
// Conventions
//   - A polygon is an array of vertices, each an array [x, y, z, w] of numbers, as the contract of
//     the chapter "Write it yourself" says.
//   - The program's output and the learner's are the same polygon when they have as many vertices,
//     and some rotation of the learner's agrees with the program's vertex by vertex, each coordinate
//     within TOLERANCE of max(1, |the program's value|): the learner computes in doubles, the
//     program in single precision.

/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {[number, number, number, number]} ClipVertex */
/** @typedef {import('./program.js').PassSteps} PassSteps */
/** @typedef {import('./program.js').Vertex} Vertex */

export const MOST_OUTPUT = 1000;
export const TOLERANCE = 1e-5;

/**
 * What the learner's function returned, checked: {vertices}, or {problem, values} naming what is
 * wrong with it.
 * @param {unknown} value
 * @returns {{vertices: ClipVertex[], problem?: undefined} | {problem: Key, values: Record<string, string | number>, vertices?: undefined}}
 */
export function checkOutput(value) {
  if (!Array.isArray(value)) return {problem: 'grade.notArray', values: {}};
  if (value.length > MOST_OUTPUT) return {problem: 'grade.tooMany', values: {count: value.length, most: MOST_OUTPUT}};
  for (let i = 0; i < value.length; ++i) {
    const v = value[i];
    if (!Array.isArray(v) || v.length !== 4 || !v.every(c => typeof c === 'number' && Number.isFinite(c)))
      return {problem: 'grade.notVertex', values: {vertex: i}};
  }
  return {vertices: /** @type {ClipVertex[]} */ (value.map(v => v.slice()))};
}

/** @param {Vertex} v @returns {ClipVertex} */
export const asArray = v => [v.x, v.y, v.z, v.w];

/** @param {ClipVertex} mine @param {ClipVertex} theirs @returns {boolean} */
export function sameVertex(mine, theirs) {
  return mine.every((c, k) => Math.abs(c - theirs[k]) <= TOLERANCE * Math.max(1, Math.abs(theirs[k])));
}

/**
 * Compares the learner's polygon with the program's: the same (under some rotation), or the first
 * of the learner's vertices that differs, under the rotation that agrees the longest from the start.
 * @param {ClipVertex[]} program
 * @param {ClipVertex[]} learner
 * @returns {{same: boolean, rotation: number, differs: number}} differs: the learner's first vertex
 *   that differs (learner.length when all of it agrees but the program's has more)
 */
export function comparePolygons(program, learner) {
  const n = program.length;
  if (!n) return {same: !learner.length, rotation: 0, differs: 0};
  let best = {rotation: 0, agreeing: -1};
  for (let r = 0; r < n; ++r) {
    let i = 0;
    while (i < learner.length && i < n && sameVertex(learner[i], program[(i + r) % n])) ++i;
    if (i === n && learner.length === n) return {same: true, rotation: r, differs: -1};
    if (i > best.agreeing) best = {rotation: r, agreeing: i};
  }
  return {same: false, rotation: best.rotation, differs: best.agreeing};
}

/**
 * @typedef {object} Failing  the first case where the learner's output is not the program's
 * @property {number} index  the case's
 * @property {{key: Key, values: Record<string, string | number>} | null} problem  what the output is
 *   not (not an array, too many vertices, a vertex not four numbers), or null for a polygon
 * @property {ClipVertex[]} learner  the output, when it is a polygon
 * @property {number} differs  its first vertex that differs (comparePolygons)
 */

/**
 * How a run of the learner's function on the cases agrees with the program's outputs: the cases
 * that agree, and the first that does not. A run that did not finish agrees with none.
 * @param {import('./runner.js').RunResult} run
 * @param {ClipVertex[][]} programs  the program's output for each case
 * @returns {{agree: number, total: number, failing: Failing | null}}
 */
export function gradeRun(run, programs) {
  if (run.kind !== 'done') return {agree: 0, total: programs.length, failing: null};
  let agree = 0;
  /** @type {Failing | null} */
  let failing = null;
  programs.forEach((program, i) => {
    const given = run.results[i];
    // The harness stands in {tooMany: count} for more than MOST_OUTPUT vertices.
    const many = given && typeof given === 'object' && !Array.isArray(given) ? Number(/** @type {any} */ (given).tooMany) : NaN;
    const output = many > MOST_OUTPUT ? {problem: /** @type {Key} */ ('grade.tooMany'), values: {count: many, most: MOST_OUTPUT}}
      : checkOutput(given);
    if (output.vertices) {
      const compared = comparePolygons(program, output.vertices);
      if (compared.same) ++agree;
      else if (!failing) failing = {index: i, problem: null, learner: output.vertices, differs: compared.differs};
    } else if (!failing) {
      failing = {index: i, problem: {key: /** @type {Key} */ (output.problem), values: output.values}, learner: [], differs: 0};
    }
  });
  return {agree, total: programs.length, failing};
}

/**
 * A hint for a learner's output that differs from the program's on a case, from the program's own
 * walk of the case (its stepper): the faults of a first clipper, each by what it leaves behind.
 * @param {PassSteps} steps  the program's pass over the case
 * @param {ClipVertex[]} learner
 * @returns {Key}
 */
export function hintFor(steps, learner) {
  const program = steps.output.map(asArray), n = steps.edges.length;
  const matches = (/** @type {ClipVertex[]} */ wanted) => comparePolygons(wanted, learner).same;
  // A vertex the program found outside, written by the learner: the cases swapped.
  const outside = steps.input.filter((v, i) => steps.d[i] < 0).map(asArray);
  if (learner.some(v => outside.some(o => sameVertex(v, o)))) return 'hint.casesSwapped';
  // A vertex on the plane (d = 0) taken as outside leaves out what that vertex brought.
  const onPlane = steps.edges.some(e => e.notes.startOnPlane || e.notes.endOnPlane);
  if (onPlane && learner.length < program.length) return 'hint.onPlane';
  // The closing edge forgotten: all that the edges before the last wrote, and no more.
  const last = steps.edges[n - 1];
  if (n && last.added && matches(program.slice(0, last.outputStart))) return 'hint.closingEdge';
  // Each crossing point taken from the other end of its edge: P + t (S - P).
  const crossings = steps.edges.filter(e => e.kind === 'leaving' || e.kind === 'entering');
  const fromOtherEnd = crossings.map(e => {
    const s = asArray(steps.input[e.from]), p = asArray(steps.input[e.to]);
    return /** @type {ClipVertex} */ (p.map((c, k) => c + e.t * (s[k] - c)));
  });
  if (crossings.length && fromOtherEnd.every(wrong => learner.some(v => sameVertex(v, wrong)))) return 'hint.tFromWrongEnd';
  if (onPlane) return 'hint.onPlane';
  if (learner.length !== program.length) return 'hint.count';
  return 'hint.numbers';
}
