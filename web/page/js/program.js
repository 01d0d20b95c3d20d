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
 * @property {() => void} drawFrame
 */

/**
 * @typedef {object} ProgramModule  the program's Emscripten Module, as far as the page uses it
 * @property {Float32Array} HEAPF32
 * @property {Uint8Array} HEAPU8
 * @property {Glut} [orlavaneGlut]
 * @property {() => number} _orlavaneLayout
 * @property {() => number} _orlavaneView
 * @property {() => number} _orlavaneTracePasses
 * @property {(pass: number) => number} _orlavaneStepPass
 * @property {(corner: number) => number} _orlavaneFollowCorner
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
 * @property {() => number} _orlavanePolygonInput
 * @property {(n: number) => number} _orlavaneSetPolygon
 * @property {() => void} _orlavaneUseSquare
 * @property {(i: number) => number} _orlavaneLoadPreset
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

/**
 * @typedef {object} EdgeStep  one edge S -> P of a pass, as the clipper walked it
 * @property {number} from  S's index in the pass's input
 * @property {number} to  P's index: the next, or 0 after the last
 * @property {number} dStart  S's boundary value
 * @property {number} dEnd  P's boundary value
 * @property {EdgeKind} kind
 * @property {number} outputStart  the index in the pass's output of the first vertex it wrote
 * @property {number} added  how many vertices it wrote
 * @property {number} t  for a crossing, the clipper's parameter: the point is S + t (P - S); else NaN
 * @property {Notes} notes  what it meets that the clipper's contract names
 */

/** @typedef {'both-inside' | 'leaving' | 'both-outside' | 'entering'} EdgeKind */

/**
 * @typedef {object} Notes
 * @property {boolean} startOnPlane  S's d is exactly 0: inside, and kept
 * @property {boolean} endOnPlane
 * @property {boolean} startBehind  S has w < 0
 * @property {boolean} endBehind
 * @property {boolean} keptOnEdge  rounding put t past an end, and the clipper kept the crossing on the edge
 */

/**
 * @typedef {object} PassSteps  one pass, edge by edge
 * @property {number} plane  0 to 5, in the clipper's order
 * @property {Vertex[]} input
 * @property {number[]} d  each input vertex's boundary value
 * @property {Vertex[]} output  the clipper's output, as clipToPlane wrote it
 * @property {EdgeStep[]} edges  edge i from input vertex i to the next
 * @property {boolean} wholeInside  no input vertex is outside: the output is the input rotated by one
 */

/**
 * @typedef {object} CornerJourney  one corner of the square this frame, through every matrix
 * @property {number} corner  0 to 3
 * @property {number[]} position  the square's centre, x, y, z
 * @property {number[]} spinAngle  its turns about x, y and z, degrees
 * @property {Vertex} model  the corner in the square's own space
 * @property {number[]} modelMatrix  16 floats, column-major: translation x Rz x Ry x Rx
 * @property {Vertex} world
 * @property {number[]} frustumMatrix  16 floats, column-major
 * @property {Vertex} clip
 * @property {number[]} d  its boundary value against each plane, in the clipper's order
 * @property {number} outside  a bit per plane (1 << plane) that the clipper finds it outside
 * @property {number[] | null} divided  x, y, z divided by w, or null when that gives no point
 * @property {number[] | null} canvas  where the frame draws it on the canvas, in window pixels from
 *   the top left; null where it draws no such point
 */

export const LAYOUT = {
  view: {fields: ['clipSpaceView', 'viewPitch', 'viewYaw', 'animating', 'dragging', 'pointerX', 'pointerY', 'sceneRevision']},
  corner: {fields: ['corner', 'position:3', 'spinAngle:3', 'model:4', 'modelMatrix:16', 'world:4', 'frustumMatrix:16', 'clip:4',
                    'd:6', 'outside', 'divided:3', 'hasDivided', 'drawn', 'canvas:2']},
  steps: {
    header: ['plane', 'inputCount', 'outputCount', 'wholeInside'], room: 144,
    edge: ['dStart', 'dEnd', 'kind', 'outputStart', 'added', 't', 'notes'],
    kinds: ['both-inside', 'leaving', 'both-outside', 'entering'],
    notes: ['startOnPlane', 'endOnPlane', 'startBehind', 'endBehind', 'keptOnEdge'],
  },
  trace: {stages: 7, stride: 5, room: 144},
  clipped: {stride: 4, room: 144},
  divideFirst: {stride: 3, room: 144, tail: 3},
  polygonInput: {stride: 4, room: 12, presets: ['behind', 'onPlane', 'throughZero', 'behindAll', 'sliver', 'inside', 'outside', 'nonConvex']},
};

/** What the program makes of a polygon offered to it, by its verdict's value. */
export const VERDICTS = ['taken', 'too-few', 'too-many', 'not-finite'];

/**
 * A record's reader: its fields are "name" (one float) or "name:size", one after the other.
 * @param {string[]} fields
 * @returns {{size: number, read: (heap: Float32Array, at: number) => Record<string, number[]>}}
 */
export function recordReader(fields) {
  let size = 0;
  const offsets = fields.map(field => {
    const [name, count] = field.split(':');
    const entry = {name, at: size, count: count ? Number(count) : 1};
    size += entry.count;
    return entry;
  });
  return {
    size,
    read(heap, at) {
      /** @type {Record<string, number[]>} */
      const record = {};
      for (const f of offsets) record[f.name] = Array.from(heap.subarray(at + f.at, at + f.at + f.count));
      return record;
    },
  };
}

const VIEW = recordReader(LAYOUT.view.fields);
const CORNER = recordReader(LAYOUT.corner.fields);
const STEPS_HEADER = recordReader(LAYOUT.steps.header);
const EDGE = recordReader(LAYOUT.steps.edge);

/** @type {(v: number[]) => Vertex} */
const vertexOf = v => ({x: v[0], y: v[1], z: v[2], w: v[3]});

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
    const v = VIEW.read(this.heap, this.module._orlavaneView() >> 2);
    return {
      clipSpace: v.clipSpaceView[0] !== 0, pitch: v.viewPitch[0], yaw: v.viewYaw[0],
      animating: v.animating[0] !== 0, dragging: v.dragging[0] !== 0,
      pointer: [v.pointerX[0], v.pointerY[0]], sceneRevision: v.sceneRevision[0],
    };
  }

  /**
   * One pass of the frame, edge by edge.
   * @param {number} pass 0 to 5, in the clipper's order
   * @returns {PassSteps}
   */
  stepPass(pass) {
    const layout = LAYOUT.steps, h = this.heap, room = layout.room;
    const start = this.module._orlavaneStepPass(pass) >> 2;
    const header = STEPS_HEADER.read(h, start);
    const n = Math.min(header.inputCount[0], room), m = Math.min(header.outputCount[0], room);
    const inputAt = start + STEPS_HEADER.size, dAt = inputAt + 4 * room, outputAt = dAt + room, edgesAt = outputAt + 4 * room;
    const vertices = (/** @type {number} */ at, /** @type {number} */ count) =>
      Array.from({length: count}, (_, i) => vertexOf(Array.from(h.subarray(at + 4 * i, at + 4 * i + 4))));
    /** @type {EdgeStep[]} */
    const edges = [];
    for (let i = 0; i < n; ++i) {
      const e = EDGE.read(h, edgesAt + i * EDGE.size);
      /** @type {Record<string, boolean>} */
      const notes = {};
      layout.notes.forEach((name, bit) => { notes[name] = (e.notes[0] & (1 << bit)) !== 0; });
      edges.push({
        from: i, to: i + 1 < n ? i + 1 : 0, dStart: e.dStart[0], dEnd: e.dEnd[0],
        kind: /** @type {EdgeKind} */ (layout.kinds[e.kind[0]]), outputStart: e.outputStart[0], added: e.added[0],
        t: e.t[0], notes: /** @type {Notes} */ (/** @type {unknown} */ (notes)),
      });
    }
    return {
      plane: header.plane[0], input: vertices(inputAt, n), d: Array.from(h.subarray(dAt, dAt + n)),
      output: vertices(outputAt, m), edges, wholeInside: header.wholeInside[0] !== 0,
    };
  }

  /**
   * Corner i of the square this frame, followed through every matrix; null for no such corner.
   * @param {number} corner
   * @returns {CornerJourney | null}
   */
  followCorner(corner) {
    const c = CORNER.read(this.heap, this.module._orlavaneFollowCorner(corner) >> 2);
    if (c.corner[0] < 0) return null;
    return {
      corner: c.corner[0], position: c.position, spinAngle: c.spinAngle, model: vertexOf(c.model),
      modelMatrix: c.modelMatrix, world: vertexOf(c.world), frustumMatrix: c.frustumMatrix, clip: vertexOf(c.clip),
      d: c.d, outside: c.outside[0], divided: c.hasDivided[0] ? c.divided : null, canvas: c.drawn[0] ? c.canvas : null,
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

  // --- The learner's own polygon

  /**
   * Offers a polygon for the figures to show instead of the square; the program takes it only
   * when it has 3 to 12 vertices, every value finite.
   * @param {import('./polygon.js').ClipVertex[]} vertices
   * @returns {string} the program's verdict: 'taken', 'too-few', 'too-many' or 'not-finite'
   */
  setPolygon(vertices) {
    const layout = LAYOUT.polygonInput, at = this.module._orlavanePolygonInput() >> 2;
    const n = Math.min(vertices.length, layout.room);
    this.heap.set(vertices.slice(0, n).flat(), at);
    return VERDICTS[this.module._orlavaneSetPolygon(vertices.length > layout.room ? vertices.length : n)];
  }

  /** The figures show the square again. */
  useSquare() { this.module._orlavaneUseSquare(); }

  /** @returns {{name: string, vertices: import('./polygon.js').ClipVertex[]}[]} the presets, as the program has them */
  presets() {
    const layout = LAYOUT.polygonInput, h = this.heap;
    return layout.presets.map((name, i) => {
      const n = this.module._orlavaneLoadPreset(i), at = this.module._orlavanePolygonInput() >> 2;
      const vertices = Array.from({length: n}, (_, k) =>
        /** @type {import('./polygon.js').ClipVertex} */ (Array.from(h.subarray(at + 4 * k, at + 4 * k + 4))));
      return {name, vertices};
    });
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
  /** Turns the program's frame loop once now: its frame is drawn (and read) before this returns. */
  drawFrame() { if (this.module.orlavaneGlut) this.module.orlavaneGlut.drawFrame(); }
  /** @param {number} code a key, through the program's keyboard callback */
  pressKey(code) { if (this.module.orlavaneGlut) this.module.orlavaneGlut.pressKey(code); }

  // --- For tests

  /** @param {number} x @param {number} y @param {number} z */
  placeSquare(x, y, z) { this.module._orlavanePlaceSquare(x, y, z); }
  spinAngle() { return this.module._orlavaneSpinAngle(); }
  heapInUse() { return this.module._orlavaneHeapInUse(); }
}
