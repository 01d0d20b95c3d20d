// One pass drawn in the plane of its coordinate against w: the small diagrams of the panel and
// the large one of the pass stepped edge by edge draw it alike.
//
// Conventions
//   - Axes: the pass's coordinate a (x, y or z) across, w up, the origin in the middle and the same
//     scale both ways, so the lines a = -w and a = w are the diagonals. Nothing is divided by w: a
//     vertex behind the eye (w < 0) is drawn below the middle, where it is.
//   - Colours: the polygon entering a pass in orange, the polygon leaving it in blue, crossing
//     points as open magenta rings, the side beyond the pass's plane shaded.

/** @typedef {import('./diagram.js').Diagram} Diagram */
/** @typedef {import('./diagram.js').Point} Point */
/** @typedef {import('./planes.js').Plane} Plane */
/** @typedef {import('./program.js').Vertex} Vertex */

export const COLOUR_IN = '#e07b00', COLOUR_OUT = '#0645d8', COLOUR_CROSSING = '#c000c0';
const MARGIN = 1.15;  // a diagram reaches this much beyond the farthest vertex

/**
 * The part of the diagram's square [-r, r]^2 (a across, w up) beyond the plane a = sign * w, where
 * the plane's signed distance w - sign * a is negative.
 * @param {number} r @param {number} sign @returns {Point[]}
 */
function beyond(r, sign) {
  /** @type {Point[]} */
  const box = [[-r, -r], [r, -r], [r, r], [-r, r]];
  /** @type {Point[]} */
  const out = [];
  const d = (/** @type {Point} */ p) => p[1] - sign * p[0];
  for (let i = 0; i < 4; ++i) {
    const p = box[i], q = box[(i + 1) % 4], dp = d(p), dq = d(q);
    if ((dp < 0) !== (dq < 0)) {
      const t = dp / (dp - dq);
      out.push([p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])]);
    }
    if (dq < 0) out.push(q);
  }
  return out;
}

/** @param {Plane | null} plane @returns {(v: Vertex) => Point} a vertex's place in the pass's diagram */
export function placeIn(plane) {
  const a = plane ? plane.axis : 'x';
  return v => [v[a], v.w];
}

/**
 * Draws a pass: the polygon entering it and the polygon leaving it (with its crossing points
 * ringed), over the plane and the side beyond it. With plane null, the polygon entering the
 * clipper alone. The diagram reaches a little beyond the farthest vertex of `extent` (both
 * polygons when not given).
 * @param {Diagram} d
 * @param {Plane | null} plane
 * @param {Vertex[]} entering
 * @param {(Vertex & {crossing?: boolean})[]} leaving
 * @param {{extent?: Vertex[], closed?: boolean, reach?: number | null}} [options] closed: false
 *   leaves the leaving polygon open (a pass part-way through); reach: the diagram's reach, held
 *   (while a vertex is dragged), instead of one from the extent
 * @returns {number} the diagram's reach
 */
export function drawPass(d, plane, entering, leaving, {extent, closed = true, reach = null} = {}) {
  const at = placeIn(plane);
  let r = 0;
  for (const v of extent || entering.concat(leaving)) for (const c of at(v)) r = Math.max(r, Math.abs(c));
  if (!(r > 0) || !isFinite(r)) r = 1;
  r = reach || r * MARGIN;
  d.begin(r);
  if (plane) d.fill(beyond(r, plane.sign), 'rgba(200, 0, 0, 0.10)');
  d.axes(plane ? plane.axis : 'x', 'w');
  // The lines a = -w and a = w; the pass's own plane drawn solid.
  for (const sign of [-1, 1]) {
    const own = plane !== null && sign === plane.sign;
    d.line([-r, -sign * r], [r, sign * r], {colour: own ? '#a00000' : '#999999', dash: own ? [] : [3, 3]});
  }
  if (plane) d.loop(entering.map(at), {colour: COLOUR_IN, width: 1.5});
  if (closed) d.loop(leaving.map(at), {colour: COLOUR_OUT, width: 2});
  else d.open(leaving.map(at), {colour: COLOUR_OUT, width: 2});
  for (const v of leaving) if (v.crossing) d.ring(at(v), 4, {colour: COLOUR_CROSSING, width: 1.5});
  return r;
}

/**
 * The learner's vertices as handles to drag: numbered white discs over the diagram.
 * @param {Diagram} d
 * @param {Point[]} points
 * @param {(i: number) => string} name
 */
export function drawHandles(d, points, name) {
  const c = d.context;
  points.forEach((p, i) => {
    const [x, y] = d.toPixel(p);
    c.fillStyle = '#ffffff';
    c.strokeStyle = '#1d1d1f';
    c.lineWidth = 1.5;
    c.setLineDash([]);
    c.beginPath();
    c.arc(x, y, 6, 0, 2 * Math.PI);
    c.fill();
    c.stroke();
    c.fillStyle = '#1d1d1f';
    d.font('10px sans-serif');
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText(name(i), x, y + 0.5);
    c.textAlign = 'start';
    c.textBaseline = 'alphabetic';
  });
}

/** @param {Plane | null} plane @returns {(v: number[]) => Point} a learner's vertex [x, y, z, w] in the pass's diagram */
export function placeVertex(plane) {
  const k = plane ? 'xyz'.indexOf(plane.axis) : 0;
  return v => [v[k], v[3]];
}
