// The one module that talks to the program: it calls the functions the program exports
// (web/page/entry_points.cpp, and the page's GLUT in web/platform/glut.js) and reads the float
// blocks they write into the program's heap, and gives the rest of the page named fields.
//
// Conventions
//   - LAYOUT is how this module reads each block. The program reports its own (orlavaneLayout),
//     and checkLayout() compares the two once, at start-up: a block changed on one side only
//     stops the page with a message instead of being misread.
//   - A polygon block is its vertex count, then room for `room` vertices of `stride` floats.
//   - Numbers come back as the program computed them, single-precision floats widened to
//     double without change; nothing here computes a number of its own.

/**
 * @typedef {object} Glut  the page's GLUT (web/platform/glut.js), as far as the page uses it
 * @property {boolean} running
 * @property {number} framesShown
 * @property {(code: number) => void} pressKey
 */

/**
 * @typedef {object} ProgramModule  the program's Emscripten Module, as far as the page uses it
 * @property {Float32Array} HEAPF32
 * @property {Uint8Array} HEAPU8
 * @property {Glut} [orlavaneGlut]
 * @property {() => number} _orlavaneLayout
 * @property {() => number} _orlavaneView
 * @property {() => number} _orlavaneTracePasses
 * @property {() => number} _orlavaneClipFrame
 * @property {() => number} _orlavaneDivideFirst
 * @property {() => void} _orlavaneFrameStarting
 * @property {() => void} _orlavaneFrameDrawn
 * @property {() => number} _orlavaneFrame
 * @property {() => number} _orlavaneLastFrame
 * @property {() => number} _orlavaneFarthestKept
 * @property {(n: number) => number} _orlavaneGoToFrame
 * @property {(limit: number) => number} _orlavaneNextDifference
 * @property {(pitch: number, yaw: number) => void} _orlavaneSetViewAngles
 * @property {(x: number, y: number, z: number) => void} _orlavanePlaceSquare
 * @property {() => number} _orlavaneSpinAngle
 * @property {() => number} _orlavaneHeapInUse
 */

/**
 * @typedef {object} View  the view and the input as the program holds them
 * @property {boolean} clipSpace  the clip-space view is on
 * @property {number} pitch  degrees
 * @property {number} yaw  degrees
 * @property {boolean} animating
 * @property {boolean} dragging
 * @property {[number, number]} pointer  window pixels of the last mouse event
 * @property {number} sceneRevision  changes whenever the square's world vertices do
 */

/** @typedef {{x: number, y: number, z: number, w: number}} Vertex  a point in clip coordinates */
/** @typedef {Vertex & {crossing: boolean}} TracedVertex  a pass's output vertex, and whether the pass made it */
/** @typedef {[number, number, number]} WindowPoint  x, y, z after the division by w */

/**
 * @typedef {object} DivideFirst  the two answers for the frame, in window coordinates
 * @property {WindowPoint[]} right  clipped in clip space, then divided by w
 * @property {WindowPoint[]} first  divided by w, then clipped to the cube
 * @property {number} behind  a bit per corner (1 << i) with w < 0
 * @property {number} noPoint  a bit per corner that divides to no point (w = 0, or an overflow)
 * @property {boolean} differs  the two polygons differ by more than rounding
 */

export const LAYOUT = {
  view: {fields: ['clipSpaceView', 'viewPitch', 'viewYaw', 'animating', 'dragging', 'pointerX', 'pointerY', 'sceneRevision']},
  trace: {stages: 7, stride: 5, room: 64},
  clipped: {stride: 4, room: 64},
  divideFirst: {stride: 3, room: 64, tail: 3},
};

/**
 * The differences between the layout the program reports and LAYOUT, one line each.
 * @param {unknown} reported
 * @returns {string[]}
 */
export function layoutDifferences(reported) {
  const problems = [];
  const theirs = /** @type {Record<string, Record<string, unknown>>} */ (reported && typeof reported === 'object' ? reported : {});
  for (const [block, ours] of Object.entries(LAYOUT)) {
    const other = theirs[block];
    if (!other) {
      problems.push(`the program has no ${block} block`);
      continue;
    }
    for (const [key, value] of Object.entries(ours)) {
      if (JSON.stringify(other[key]) !== JSON.stringify(value))
        problems.push(`${block}.${key} is ${JSON.stringify(other[key])} in the program and ${JSON.stringify(value)} here`);
    }
  }
  for (const block of Object.keys(theirs)) {
    if (!(block in LAYOUT)) problems.push(`the program has a ${block} block that the page does not read`);
  }
  return problems;
}

/**
 * The polygon of a block at `at` (in floats): each vertex made by `make` from its first float.
 * @template T
 * @param {Float32Array} heap
 * @param {number} at
 * @param {{stride: number, room: number}} layout
 * @param {(heap: Float32Array, at: number) => T} make
 * @returns {T[]}
 */
function readPolygon(heap, at, layout, make) {
  const count = Math.min(heap[at], layout.room), vertices = [];
  for (let i = 0; i < count; ++i) vertices.push(make(heap, at + 1 + i * layout.stride));
  return vertices;
}

/** @param {{stride: number, room: number}} layout */
function polygonFloats(layout) { return 1 + layout.room * layout.stride; }

/** @type {(heap: Float32Array, at: number) => TracedVertex} */
const tracedVertex = (h, at) => ({x: h[at], y: h[at + 1], z: h[at + 2], w: h[at + 3], crossing: h[at + 4] === 1});
/** @type {(heap: Float32Array, at: number) => Vertex} */
const clipVertex = (h, at) => ({x: h[at], y: h[at + 1], z: h[at + 2], w: h[at + 3]});
/** @type {(heap: Float32Array, at: number) => WindowPoint} */
const windowPoint = (h, at) => [h[at], h[at + 1], h[at + 2]];

export class Program {
  /** @param {ProgramModule} module */
  constructor(module) {
    this.module = module;
  }

  /** @returns {Float32Array} */
  get heap() { return this.module.HEAPF32; }

  /** The layout the program reports for its blocks. */
  reportedLayout() {
    const bytes = this.module.HEAPU8, start = this.module._orlavaneLayout();
    let end = start;
    while (bytes[end]) ++end;
    return JSON.parse(new TextDecoder().decode(bytes.subarray(start, end)));
  }

  /** @returns {string[]} what differs between the program's blocks and the way they are read here */
  checkLayout() { return layoutDifferences(this.reportedLayout()); }

  /** @returns {View} */
  view() {
    const at = this.module._orlavaneView() >> 2, h = this.heap, f = LAYOUT.view.fields;
    const field = (/** @type {string} */ name) => h[at + f.indexOf(name)];
    return {
      clipSpace: field('clipSpaceView') !== 0, pitch: field('viewPitch'), yaw: field('viewYaw'),
      animating: field('animating') !== 0, dragging: field('dragging') !== 0,
      pointer: [field('pointerX'), field('pointerY')], sceneRevision: field('sceneRevision'),
    };
  }

  /** @returns {TracedVertex[][]} the polygon entering the clipper, then after each of its six passes */
  trace() {
    const layout = LAYOUT.trace, h = this.heap, at = this.module._orlavaneTracePasses() >> 2;
    const stages = [];
    for (let s = 0; s < Math.min(h[at], layout.stages); ++s)
      stages.push(readPolygon(h, at + 1 + s * polygonFloats(layout), layout, tracedVertex));
    return stages;
  }

  /** @returns {Vertex[]} clipPolygon's result for the frame's square */
  clippedFrame() {
    return readPolygon(this.heap, this.module._orlavaneClipFrame() >> 2, LAYOUT.clipped, clipVertex);
  }

  /** @returns {DivideFirst} */
  divideFirst() {
    const layout = LAYOUT.divideFirst, h = this.heap, at = this.module._orlavaneDivideFirst() >> 2;
    const tail = at + 2 * polygonFloats(layout);
    return {
      right: readPolygon(h, at, layout, windowPoint),
      first: readPolygon(h, at + polygonFloats(layout), layout, windowPoint),
      behind: h[tail], noPoint: h[tail + 1], differs: h[tail + 2] === 1,
    };
  }

  // --- Frames

  frameStarting() { this.module._orlavaneFrameStarting(); }
  frameDrawn() { this.module._orlavaneFrameDrawn(); }
  /** @returns {number} the frame the scene holds */
  frame() { return this.module._orlavaneFrame(); }
  lastFrame() { return this.module._orlavaneLastFrame(); }
  farthestKept() { return this.module._orlavaneFarthestKept(); }
  /** @param {number} n @returns {boolean} whether the scene is now at frame n */
  goToFrame(n) { return this.module._orlavaneGoToFrame(n) === 1; }
  /** @param {number} limit @returns {number} the frame found, or -1 */
  nextDifference(limit) { return this.module._orlavaneNextDifference(limit); }
  /** @param {number} pitch @param {number} yaw */
  setViewAngles(pitch, yaw) { this.module._orlavaneSetViewAngles(pitch, yaw); }

  // --- The program's GLUT

  /** @returns {boolean} the program's frame loop is on (its main loop entered, and not ended) */
  running() { return !!(this.module.orlavaneGlut && this.module.orlavaneGlut.running); }
  framesShown() { return this.module.orlavaneGlut ? this.module.orlavaneGlut.framesShown : 0; }
  /** @param {number} code a key, through the program's keyboard callback */
  pressKey(code) { if (this.module.orlavaneGlut) this.module.orlavaneGlut.pressKey(code); }

  // --- For tests

  /** @param {number} x @param {number} y @param {number} z */
  placeSquare(x, y, z) { this.module._orlavanePlaceSquare(x, y, z); }
  spinAngle() { return this.module._orlavaneSpinAngle(); }
  heapInUse() { return this.module._orlavaneHeapInUse(); }
}
