// The one module that talks to the program: it calls the functions the program exports
// (web/page/entry_points.cpp, and the page's GLUT in web/platform/glut.js) and reads the float
// blocks they write into the program's heap, and gives the rest of the page named fields.
//
// Conventions
//   - LAYOUT describes every block field by field, in the shape in which the program reports its
//     own (orlavaneLayout), and every field is read through it: no offset is written here by hand.
//     checkLayout() compares the two once, at start-up: a block changed on one side only stops the
//     page with a message instead of being misread.
//   - A polygon block is its vertex count, then room for its vertices, whatever the count.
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
 * @property {(kind: number, seed: number) => number} _orlavaneMakeQuestion
 * @property {(vertex: number) => number} _orlavaneWorldVertex
 * @property {(i: number) => number} _orlavaneClipCase
 * @property {() => number} _orlavaneColourTrace
 * @property {(pipeline: number) => number} _orlavanePixels
 * @property {(count: number) => number} _orlavaneSearchWorstFrames
 * @property {(strategy: number, guard: number) => number} _orlavaneStrategy
 * @property {(triangle: number) => number} _orlavaneHomogeneous
 * @property {(frames: number) => number} _orlavaneSymmetry
 */

/**
 * @typedef {object} Question  a question the program made, and its answer
 * @property {number} kind  its index in the program's kinds of question
 * @property {number} seed
 * @property {number} frame  the frame it is about; the scene is there
 * @property {number | null} pass  the pass it is about, 0 to 5
 * @property {number | null} edge  the edge of that pass
 * @property {number | null} corner  the square's corner
 * @property {number | null} vertex  the clipped polygon's vertex
 * @property {number} answer  by kind: a number, a count, a bit per plane, an edge's case, 1 or 0
 * @property {Vertex} point  for a place: the crossing point the pass wrote
 * @property {Pipeline[] | null} shown  for the right fill: the pipelines of the three pictures, in
 *   the order shown
 * @property {number | null} triangle  for a guard band's fate: the square's triangle, 0 or 1
 * @property {number | null} guard  for a guard band's fate: its half-width, in viewports
 */

/** @typedef {{r: number, g: number, b: number}} Colour  red, green and blue, 0 to 1 */
/** @typedef {'right' | 'affine' | 'divided-t' | 'divide-first' | 'no-near'} Pipeline */

/**
 * @typedef {object} ScreenVertex  a vertex as the rasterizer takes it
 * @property {number} x  x divided by w
 * @property {number} y  y divided by w
 * @property {number} q  1 / w
 * @property {Colour} overW  the colour divided by w
 * @property {Colour} colour
 */

/**
 * @typedef {object} Cell  one big pixel
 * @property {number[]} centre  x and y of its centre
 * @property {boolean} covered
 * @property {number | null} triangle  the fan's triangle that covers it: vertices 0, triangle + 1, triangle + 2
 * @property {number[]} weights  the screen weights of those three vertices at its centre
 * @property {number} q  the sum of weight x 1/w
 * @property {Colour} overW  the sum of weight x A/w
 * @property {Colour} colour  as the pipeline interpolates it, not kept to 0..1
 * @property {boolean} noColour  covered, but its colour is no number (1/w summed to 0)
 */

/**
 * @typedef {object} Pixels  what a pipeline draws of the polygon shown, on the grid of big pixels
 * @property {Pipeline} pipeline
 * @property {number} grid  cells across and down
 * @property {'filled' | 'nothing-left' | 'no-point' | 'no-area' | 'no-centre'} note  why nothing was filled
 * @property {number} covered  the cells covered
 * @property {number} apart  the cells visibly apart from the right pipeline's picture
 * @property {ScreenVertex[]} vertices  the polygon it filled, as the rasterizer took it
 * @property {Uint8ClampedArray} drawn  the cells as drawn: red, green, blue and 255 where filled (each
 *   channel kept to 0..1; black for no colour), row by row from the top left
 * @property {(i: number) => Cell} cell  cell i, row by row from the top left
 * @property {Cell[]} cells  every cell (read afresh each time it is asked for)
 */

/** @typedef {'six-planes' | 'guard-band' | 'near-only'} Strategy */

/**
 * @typedef {object} StrategyTriangle  what a strategy did with one triangle of the fan
 * @property {'culled' | 'sent' | 'clipped'} fate
 * @property {number[]} planes  the planes it was clipped against, 0 to 5 in the clipper's order
 *   (for the guard band, 0 to 3 are its sides)
 * @property {number} made  how many of the vertices it sends are not its own corners
 * @property {{clip: Vertex, window: [number, number] | null, made: boolean}[]} vertices  what it sends,
 *   in clip coordinates, x and y divided by w where that gives a point, and whether it is new
 */

/**
 * @typedef {object} StrategyResult  what a strategy makes of the polygon shown
 * @property {Strategy} strategy
 * @property {number} guard  the guard band's half-width, in viewports
 * @property {number} made  the new vertices of every triangle together
 * @property {Record<Strategy, number>} madeBy  the same for each strategy, at the same guard band
 * @property {StrategyTriangle[]} triangles
 */

/**
 * @typedef {object} EdgeCell  a big pixel of a triangle rasterized in homogeneous coordinates
 * @property {number[]} lambda  the three weights, each an edge function over det M
 * @property {number} depth  the depth seen there
 * @property {boolean[]} inside  each edge function's side, with the tie rule
 * @property {boolean} covered
 */

/**
 * @typedef {object} Homogeneous  a triangle of the polygon shown rasterized without clipping
 * @property {number} triangle  its index in the fan from vertex 0
 * @property {number} det  det M: 0 for a triangle seen edge on
 * @property {number} covered  the cells it covers
 * @property {number} clipFirst  the cells clipping first and filling covers
 * @property {number} differ  the cells where the two differ
 * @property {Vertex[]} corners
 * @property {(i: number) => EdgeCell} cell  cell i, row by row from the top left
 * @property {Uint8Array} sides  per cell, a bit per edge function on its inside (1, 2, 4) and 8 when covered
 */

/**
 * @typedef {object} SharedEdge  an edge two triangles share, walked both ways against a plane
 * @property {number} to  the diagonal from vertex 0 to this vertex
 * @property {number} plane
 * @property {boolean} same  the two crossings to the bit
 * @property {boolean} insideKept  the end inside written unchanged
 * @property {boolean} snappedTogether  divided and snapped, on the same step
 * @property {number} apart  the largest difference of a coordinate between them
 * @property {Vertex} forward  the crossing walked from vertex 0
 * @property {Vertex} backward  the crossing walked back to it
 */

/**
 * @typedef {object} Symmetry
 * @property {SharedEdge[]} edges  the polygon shown's
 * @property {{frames: number, crossings: number, differ: number, snappedApart: number, firstDiffering: number | null,
 *   firstSnappedApart: number | null}} square  the square's over its first frames
 */

/**
 * @typedef {object} WorstFrames  where each pipeline draws the square most visibly otherwise than the right one
 * @property {number} searched  the frames looked at so far
 * @property {number} last  the frames to look at
 * @property {Record<Pipeline, {frame: number | null, cells: number}>} pipelines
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

/**
 * @typedef {object} Layout  a record of floats, as the program describes it (orlavaneLayout)
 * @property {number} size  floats
 * @property {FieldLayout[]} fields  one after the other, each [name, at, count] for `count` floats
 *   or [name, at, count, item] for `count` records of `item`, `at` floats from the record's start
 */
/** @typedef {[string, number, number] | [string, number, number, Layout]} FieldLayout */

/**
 * A record's layout from its fields in order: 'name' for one float, [name, count] for several,
 * [name, count, item] for records of their own. The same shape as the program's description.
 * @param {...(string | [string, number] | [string, number, Layout])} fields
 * @returns {Layout}
 */
export function record(...fields) {
  let size = 0;
  const described = fields.map(f => {
    const [name, count = 1, item] = typeof f === 'string' ? [f] : f;
    /** @type {FieldLayout} */
    const field = item ? [name, size, count, item] : [name, size, count];
    size += count * (item ? item.size : 1);
    return field;
  });
  return {size, fields: described};
}

const ROOM = 144;  // the vertices a polygon block has room for
const VEC4 = record('x', 'y', 'z', 'w');
const COLOUR = record('r', 'g', 'b');
/** @param {Layout} vertex @returns {Layout} */
const polygonOf = vertex => record('count', ['vertices', ROOM, vertex]);

const STEPS_LAYOUT = record('plane', 'inputCount', 'outputCount', 'wholeInside', ['input', ROOM, VEC4], ['d', ROOM],
                            ['output', ROOM, VEC4], ['edges', ROOM, record('dStart', 'dEnd', 'kind', 'outputStart', 'added', 't', 'notes')]);

/** Every block the program writes, and the names it gives kinds, notes, verdicts and presets. */
export const LAYOUT = {
  blocks: {
    view: record('clipSpaceView', 'viewPitch', 'viewYaw', 'animating', 'dragging', 'pointerX', 'pointerY', 'sceneRevision'),
    corner: record('corner', ['position', 3], ['spinAngle', 3], ['model', 1, VEC4], ['modelMatrix', 16], ['world', 1, VEC4],
                   ['frustumMatrix', 16], ['clip', 1, VEC4], ['d', 6], 'outside', ['divided', 3], 'hasDivided', 'drawn',
                   ['canvas', 2]),
    trace: record('stageCount', ['stages', 7, polygonOf(record('x', 'y', 'z', 'w', 'crossing'))]),
    steps: STEPS_LAYOUT,
    clipped: polygonOf(VEC4),
    divideFirst: record(['right', 1, polygonOf(record('x', 'y', 'z'))], ['first', 1, polygonOf(record('x', 'y', 'z'))],
                        'behind', 'noPoint', 'differs'),
    polygonInput: record(['vertices', 12, VEC4]),
    question: record('made', 'kind', 'seed', 'frame', 'pass', 'edge', 'corner', 'vertex', 'answer', ['point', 1, VEC4], ['shown', 3], 'triangle', 'guard'),
    clipCase: record('made', 'source', 'frame', 'plane', ['steps', 1, STEPS_LAYOUT]),
    colourTrace: record('stageCount', ['stages', 7, polygonOf(COLOUR)]),
    pixels: record('pipeline', 'grid', 'note', 'covered', 'apart',
                   ['vertices', 1, polygonOf(record('x', 'y', 'q', ['overW', 1, COLOUR], ['colour', 1, COLOUR]))],
                   ['cells', 1024, record(['centre', 2], 'covered', 'triangle', ['weights', 3], 'q', ['overW', 1, COLOUR], ['colour', 1, COLOUR], 'noColour')]),
    worstFrames: record('searched', 'last', ['frame', 5], ['cells', 5]),
    strategy: record('strategy', 'guard', 'triangleCount', 'made', ['madeBy', 3],
                     ['triangles', 10, record('fate', 'planes', 'count', 'made',
                                              ['vertices', 16, record('x', 'y', 'z', 'w', 'windowX', 'windowY', 'divided', 'made')])]),
    homogeneous: record('triangle', 'det', 'covered', 'clipFirst', 'differ', ['corners', 3, VEC4],
                        ['cells', 1024, record(['lambda', 3], 'depth', ['inside', 3], 'covered')]),
    symmetry: record('count', ['edges', 54, record('to', 'plane', 'same', 'insideKept', 'snappedTogether', 'apart', ['forward', 1, VEC4],
                                                    ['backward', 1, VEC4])],
                     'framesCounted', 'crossings', 'differ', 'snappedApart', 'firstDiffering', 'firstSnappedApart'),
  },
  names: {
    edgeKinds: ['both-inside', 'leaving', 'both-outside', 'entering'],
    edgeNotes: ['startOnPlane', 'endOnPlane', 'startBehind', 'endBehind', 'keptOnEdge'],
    verdicts: ['taken', 'too-few', 'too-many', 'not-finite'],
    presets: ['behind', 'onPlane', 'throughZero', 'behindAll', 'sliver', 'inside', 'outside', 'nonConvex'],
    questionKinds: ['clip-w', 'outside-planes', 'edge-case', 'crossing-t', 'crossing-place', 'pass-count', 'behind-sides',
                    'world-z', 'divide-first', 'right-fill', 'guard-fate'],
    caseSources: ['frameBehind', 'frameCrossing', 'frameEdgeOutside', 'frameFar', 'onPlane', 'wZero', 'inside', 'outside', 'sliver',
                  'nonConvex', 'triangle', 'twelve', 'onePoint', 'origin', 'random'],
    pipelines: ['right', 'affine', 'divided-t', 'divide-first', 'no-near'],
    pixelsNotes: ['filled', 'nothing-left', 'no-point', 'no-area', 'no-centre'],
    strategies: ['six-planes', 'guard-band', 'near-only'],
    fates: ['culled', 'sent', 'clipped'],
    guardBands: [1, 2, 4, 8, 16],
  },
};

/**
 * A field of a record: where it starts, how many it holds, and of what. A name the record does not
 * have throws, so that a misspelt field stops the page's script as it loads.
 * @param {Layout} layout @param {string} name
 * @returns {{at: number, count: number, item: Layout | null}}
 */
export function fieldOf(layout, name) {
  const f = layout.fields.find(field => field[0] === name);
  if (!f) throw new Error(`the program's record has no field "${name}"`);
  return {at: f[1], count: f[2], item: f[3] || null};
}

/**
 * A record read at `at`: each field a number (one float), numbers (several), a record (one of
 * its own) or records.
 * @param {Float32Array} heap @param {number} at @param {Layout} layout
 * @returns {Record<string, any>}
 */
export function readRecord(heap, at, layout) {
  /** @type {Record<string, any>} */
  const read = {};
  for (const [name, offset, count, item] of layout.fields) {
    const start = at + offset;
    if (!item) read[name] = count === 1 ? heap[start] : Array.from(heap.subarray(start, start + count));
    else if (count === 1) read[name] = readRecord(heap, start, item);
    else read[name] = Array.from({length: count}, (_, i) => readRecord(heap, start + i * item.size, item));
  }
  return read;
}

/** The names the program gives its kinds of edge, their notes, its verdicts and its presets. */
const NAMES = LAYOUT.names;

/**
 * The differences between the layout the program reports and LAYOUT, one line each.
 * @param {unknown} reported
 * @returns {string[]}
 */
export function layoutDifferences(reported) {
  const problems = [];
  const theirs = /** @type {{blocks?: Record<string, unknown>, names?: Record<string, unknown>}} */
    (reported && typeof reported === 'object' ? reported : {});
  for (const part of /** @type {('blocks' | 'names')[]} */ (['blocks', 'names'])) {
    const ours = /** @type {Record<string, unknown>} */ (LAYOUT[part]), other = theirs[part] || {};
    for (const [name, value] of Object.entries(ours)) {
      if (!(name in other)) problems.push(`the program has no ${name} ${part === 'blocks' ? 'block' : 'names'}`);
      else if (JSON.stringify(other[name]) !== JSON.stringify(value))
        problems.push(`${part}.${name} is ${JSON.stringify(other[name])} in the program and ${JSON.stringify(value)} here`);
    }
    for (const name of Object.keys(other)) {
      if (!(name in ours)) problems.push(`the program has ${part === 'blocks' ? 'a block' : 'names'} ${name} that the page does not read`);
    }
  }
  return problems;
}

// Each field the page reads, looked up once as the script loads.
const B = LAYOUT.blocks;
const TRACE_STAGES = fieldOf(B.trace, 'stages'), TRACE_COUNT = fieldOf(B.trace, 'stageCount').at;
const STEPS = {input: fieldOf(B.steps, 'input'), d: fieldOf(B.steps, 'd'), output: fieldOf(B.steps, 'output'),
               edges: fieldOf(B.steps, 'edges'), inputCount: fieldOf(B.steps, 'inputCount').at,
               outputCount: fieldOf(B.steps, 'outputCount').at, plane: fieldOf(B.steps, 'plane').at,
               wholeInside: fieldOf(B.steps, 'wholeInside').at};
const DIVIDE_FIRST = {right: fieldOf(B.divideFirst, 'right').at, first: fieldOf(B.divideFirst, 'first').at,
                      behind: fieldOf(B.divideFirst, 'behind').at, noPoint: fieldOf(B.divideFirst, 'noPoint').at,
                      differs: fieldOf(B.divideFirst, 'differs').at};
const INPUT_VERTICES = fieldOf(B.polygonInput, 'vertices');

/**
 * The vertices of a polygon block at `at` (its count, then its room), each read as its record.
 * @param {Float32Array} heap @param {number} at @param {Layout} layout the polygon's
 * @returns {Record<string, number>[]}
 */
function readPolygon(heap, at, layout) {
  return readItems(heap, at, fieldOf(layout, 'vertices'), heap[at + fieldOf(layout, 'count').at]);
}

/**
 * `count` records of a field, read from the block at `at`.
 * @param {Float32Array} heap @param {number} at @param {{at: number, count: number, item: Layout | null}} field
 * @param {number} count @returns {Record<string, any>[]}
 */
function readItems(heap, at, field, count) {
  const item = /** @type {Layout} */ (field.item);
  return Array.from({length: Math.min(count, field.count)}, (_, i) => readRecord(heap, at + field.at + i * item.size, item));
}

/** @type {(v: Record<string, number>) => Vertex} */
const vertexOf = v => ({x: v.x, y: v.y, z: v.z, w: v.w});

/**
 * A pass stepped edge by edge, from its block at `at`.
 * @param {Float32Array} h @param {number} at
 * @returns {PassSteps}
 */
function readSteps(h, at) {
  const n = Math.min(h[at + STEPS.inputCount], STEPS.input.count), m = Math.min(h[at + STEPS.outputCount], STEPS.output.count);
  /** @type {EdgeStep[]} */
  const edges = readItems(h, at, STEPS.edges, n).map((e, i) => {
    /** @type {Record<string, boolean>} */
    const notes = {};
    NAMES.edgeNotes.forEach((name, bit) => { notes[name] = (e.notes & (1 << bit)) !== 0; });
    return {
      from: i, to: i + 1 < n ? i + 1 : 0, dStart: e.dStart, dEnd: e.dEnd, kind: /** @type {EdgeKind} */ (NAMES.edgeKinds[e.kind]),
      outputStart: e.outputStart, added: e.added, t: e.t, notes: /** @type {Notes} */ (/** @type {unknown} */ (notes)),
    };
  });
  return {
    plane: h[at + STEPS.plane], input: readItems(h, at, STEPS.input, n).map(vertexOf),
    d: Array.from(h.subarray(at + STEPS.d.at, at + STEPS.d.at + n)), output: readItems(h, at, STEPS.output, m).map(vertexOf),
    edges, wholeInside: h[at + STEPS.wholeInside] !== 0,
  };
}

const CASE_STEPS = fieldOf(B.clipCase, 'steps').at;
const COLOUR_STAGES = fieldOf(B.colourTrace, 'stages'), COLOUR_COUNT = fieldOf(B.colourTrace, 'stageCount').at;
const PIXELS = {pipeline: fieldOf(B.pixels, 'pipeline').at, grid: fieldOf(B.pixels, 'grid').at, note: fieldOf(B.pixels, 'note').at,
                covered: fieldOf(B.pixels, 'covered').at, apart: fieldOf(B.pixels, 'apart').at, vertices: fieldOf(B.pixels, 'vertices'), cells: fieldOf(B.pixels, 'cells')};

/** @type {(c: Record<string, number>) => Colour} */
const colourOf = c => ({r: c.r, g: c.g, b: c.b});

// A big pixel's fields, where each lies in its record: looked up once here, for the 1,024 cells of
// three pictures read every frame.
const CELL = /** @type {Layout} */ (PIXELS.cells.item);
const CELL_AT = Object.fromEntries(CELL.fields.map(([name, at]) => [name, at]));
const COLOUR_AT = Object.fromEntries(COLOUR.fields.map(([name, at]) => [name, at]));

const HOMOGENEOUS = {triangle: fieldOf(B.homogeneous, 'triangle').at, det: fieldOf(B.homogeneous, 'det').at,
                     covered: fieldOf(B.homogeneous, 'covered').at, clipFirst: fieldOf(B.homogeneous, 'clipFirst').at,
                     differ: fieldOf(B.homogeneous, 'differ').at, corners: fieldOf(B.homogeneous, 'corners'),
                     cells: fieldOf(B.homogeneous, 'cells')};
const EDGE_CELL = /** @type {Layout} */ (HOMOGENEOUS.cells.item);
const EDGE_CELL_AT = Object.fromEntries(EDGE_CELL.fields.map(([name, at]) => [name, at]));

/**
 * The big pixel whose record starts at `i` of `h`, read through the cell's description.
 * @param {Float32Array} h @param {number} i @returns {Cell}
 */
function readCell(h, i) {
  /** @param {number} j @returns {Colour} */
  const colour = j => ({r: h[j + COLOUR_AT.r], g: h[j + COLOUR_AT.g], b: h[j + COLOUR_AT.b]});
  const w = i + CELL_AT.weights, triangle = h[i + CELL_AT.triangle];
  return {
    centre: [h[i + CELL_AT.centre], h[i + CELL_AT.centre + 1]], covered: h[i + CELL_AT.covered] === 1,
    triangle: triangle < 0 ? null : triangle, weights: [h[w], h[w + 1], h[w + 2]], q: h[i + CELL_AT.q],
    overW: colour(i + CELL_AT.overW), colour: colour(i + CELL_AT.colour), noColour: h[i + CELL_AT.noColour] === 1,
  };
}

/**
 * The cells as a picture draws them: four bytes a cell, red, green, blue and 255 where it is
 * filled (each channel kept to 0..1, as a framebuffer keeps it; black for no colour), all 0 where not.
 * @param {Float32Array} cells @param {number} count @returns {Uint8ClampedArray}
 */
function drawnCells(cells, count) {
  const drawn = new Uint8ClampedArray(4 * count);
  for (let k = 0, i = 0; k < count; ++k, i += CELL.size) {
    if (cells[i + CELL_AT.covered] !== 1) continue;
    const c = i + CELL_AT.colour, none = cells[i + CELL_AT.noColour] === 1;
    drawn[4 * k] = none ? 0 : cells[c + COLOUR_AT.r] * 255;
    drawn[4 * k + 1] = none ? 0 : cells[c + COLOUR_AT.g] * 255;
    drawn[4 * k + 2] = none ? 0 : cells[c + COLOUR_AT.b] * 255;
    drawn[4 * k + 3] = 255;
  }
  return drawn;
}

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
    const v = readRecord(this.heap, this.module._orlavaneView() >> 2, B.view);
    return {
      clipSpace: v.clipSpaceView !== 0, pitch: v.viewPitch, yaw: v.viewYaw, animating: v.animating !== 0,
      dragging: v.dragging !== 0, pointer: [v.pointerX, v.pointerY], sceneRevision: v.sceneRevision,
    };
  }

  /**
   * One pass of the frame, edge by edge.
   * @param {number} pass 0 to 5, in the clipper's order
   * @returns {PassSteps}
   */
  stepPass(pass) { return readSteps(this.heap, this.module._orlavaneStepPass(pass) >> 2); }

  /**
   * Case i of the grading of a learner's clipToPlane, with the program's clipToPlane's work on it
   * edge by edge; null for no such case.
   * @param {number} i
   * @returns {{source: string, frame: number | null, plane: number, steps: PassSteps} | null}
   */
  clipCase(i) {
    const at = this.module._orlavaneClipCase(i) >> 2, c = B.clipCase, h = this.heap;
    if (!h[at + fieldOf(c, 'made').at]) return null;
    const frame = h[at + fieldOf(c, 'frame').at];
    return {source: NAMES.caseSources[h[at + fieldOf(c, 'source').at]], frame: frame < 0 ? null : frame,
            plane: h[at + fieldOf(c, 'plane').at], steps: readSteps(h, at + CASE_STEPS)};
  }

  /**
   * Corner i of the square this frame, followed through every matrix; null for no such corner.
   * @param {number} corner
   * @returns {CornerJourney | null}
   */
  followCorner(corner) {
    const c = readRecord(this.heap, this.module._orlavaneFollowCorner(corner) >> 2, B.corner);
    if (c.corner < 0) return null;
    return {
      corner: c.corner, position: c.position, spinAngle: c.spinAngle, model: vertexOf(c.model), modelMatrix: c.modelMatrix,
      world: vertexOf(c.world), frustumMatrix: c.frustumMatrix, clip: vertexOf(c.clip), d: c.d, outside: c.outside,
      divided: c.hasDivided ? c.divided : null, canvas: c.drawn ? c.canvas : null,
    };
  }

  /** @returns {TracedVertex[][]} the polygon entering the clipper, then after each of its six passes */
  trace() {
    const h = this.heap, at = this.module._orlavaneTracePasses() >> 2, stage = /** @type {Layout} */ (TRACE_STAGES.item);
    const stages = [];
    for (let s = 0; s < Math.min(h[at + TRACE_COUNT], TRACE_STAGES.count); ++s) {
      stages.push(readPolygon(h, at + TRACE_STAGES.at + s * stage.size, stage).map(v => ({...vertexOf(v), crossing: v.crossing === 1})));
    }
    return stages;
  }

  /** @returns {Vertex[]} clipPolygon's result for the frame's square */
  clippedFrame() {
    return readPolygon(this.heap, this.module._orlavaneClipFrame() >> 2, B.clipped).map(vertexOf);
  }

  /** @returns {DivideFirst} */
  divideFirst() {
    const h = this.heap, at = this.module._orlavaneDivideFirst() >> 2, polygon = fieldOf(B.divideFirst, 'right').item;
    /** @type {(v: Record<string, number>) => WindowPoint} */
    const point = v => [v.x, v.y, v.z];
    return {
      right: readPolygon(h, at + DIVIDE_FIRST.right, /** @type {Layout} */ (polygon)).map(point),
      first: readPolygon(h, at + DIVIDE_FIRST.first, /** @type {Layout} */ (polygon)).map(point),
      behind: h[at + DIVIDE_FIRST.behind], noPoint: h[at + DIVIDE_FIRST.noPoint], differs: h[at + DIVIDE_FIRST.differs] === 1,
    };
  }

  /**
   * The question of a kind a seed names, with the scene put at its frame; null when the program
   * makes none.
   * @param {number} kind @param {number} seed
   * @returns {Question | null}
   */
  makeQuestion(kind, seed) {
    const q = readRecord(this.heap, this.module._orlavaneMakeQuestion(kind, seed) >> 2, B.question);
    if (!q.made) return null;
    const index = (/** @type {number} */ i) => (i < 0 ? null : i);
    const shown = q.shown[0] < 0 ? null : q.shown.map((/** @type {number} */ p) => /** @type {Pipeline} */ (NAMES.pipelines[p]));
    return {kind: q.kind, seed: q.seed, frame: q.frame, pass: index(q.pass), edge: index(q.edge), corner: index(q.corner),
            vertex: index(q.vertex), answer: q.answer, point: vertexOf(q.point), shown, triangle: index(q.triangle),
            guard: q.guard || null};
  }

  // --- A colour carried through the clipper, and the pixels it fills

  /** @returns {Colour[][]} each vertex's colour as the polygon shown enters the clipper, then after each pass */
  colourTrace() {
    const h = this.heap, at = this.module._orlavaneColourTrace() >> 2, stage = /** @type {Layout} */ (COLOUR_STAGES.item);
    const stages = [];
    for (let s = 0; s < Math.min(h[at + COLOUR_COUNT], COLOUR_STAGES.count); ++s) {
      stages.push(readPolygon(h, at + COLOUR_STAGES.at + s * stage.size, stage).map(colourOf));
    }
    return stages;
  }

  /**
   * What a pipeline draws of the polygon shown, on the grid of big pixels; null for no such pipeline.
   * @param {Pipeline} pipeline
   * @returns {Pixels | null}
   */
  pixels(pipeline) {
    const h = this.heap, at = this.module._orlavanePixels(NAMES.pipelines.indexOf(pipeline)) >> 2;
    if (h[at + PIXELS.pipeline] < 0) return null;
    const vertexLayout = /** @type {Layout} */ (PIXELS.vertices.item), count = PIXELS.cells.count;
    // The cells copied out of the heap, which the next picture overwrites; each read when asked for.
    const cells = h.slice(at + PIXELS.cells.at, at + PIXELS.cells.at + count * CELL.size);
    return {
      pipeline, grid: h[at + PIXELS.grid], note: /** @type {Pixels['note']} */ (NAMES.pixelsNotes[h[at + PIXELS.note]]),
      covered: h[at + PIXELS.covered], apart: h[at + PIXELS.apart],
      vertices: readPolygon(h, at + PIXELS.vertices.at, vertexLayout).map((/** @type {Record<string, any>} */ v) => ({x: v.x, y: v.y, q: v.q, overW: colourOf(v.overW), colour: colourOf(v.colour)})),
      drawn: drawnCells(cells, count), cell: i => readCell(cells, i * CELL.size),
      get cells() { return Array.from({length: count}, (_, i) => readCell(cells, i * CELL.size)); },
    };
  }

  /**
   * Goes on with the search for the frames where each pipeline goes most wrong, `count` frames further.
   * @param {number} count  0 starts it again from nothing
   * @returns {WorstFrames}
   */
  searchWorstFrames(count) {
    const w = readRecord(this.heap, this.module._orlavaneSearchWorstFrames(count) >> 2, B.worstFrames);
    /** @type {Record<string, {frame: number | null, cells: number}>} */
    const pipelines = {};
    NAMES.pipelines.forEach((name, i) => { pipelines[name] = {frame: w.frame[i] < 0 ? null : w.frame[i], cells: w.cells[i]}; });
    return {searched: w.searched, last: w.last, pipelines: /** @type {WorstFrames['pipelines']} */ (pipelines)};
  }

  /** @param {number} i @returns {Vertex} the clipped polygon's vertex i mapped back to the world */
  worldVertex(i) {
    const at = this.module._orlavaneWorldVertex(i) >> 2;
    return vertexOf(readRecord(this.heap, at, VEC4));
  }

  // --- The learner's own polygon

  /**
   * Offers a polygon for the figures to show instead of the square; the program takes it only
   * when it has 3 to 12 vertices, every value finite.
   * @param {import('./polygon.js').ClipVertex[]} vertices
   * @returns {string} the program's verdict: 'taken', 'too-few', 'too-many' or 'not-finite'
   */
  setPolygon(vertices) {
    const at = (this.module._orlavanePolygonInput() >> 2) + INPUT_VERTICES.at, room = INPUT_VERTICES.count;
    const n = Math.min(vertices.length, room);
    this.heap.set(vertices.slice(0, n).flat(), at);
    return NAMES.verdicts[this.module._orlavaneSetPolygon(vertices.length > room ? vertices.length : n)];
  }

  /** The figures show the square again. */
  useSquare() { this.module._orlavaneUseSquare(); }

  /** @returns {{name: string, vertices: import('./polygon.js').ClipVertex[]}[]} the presets, as the program has them */
  presets() {
    return NAMES.presets.map((name, i) => {
      const n = this.module._orlavaneLoadPreset(i), at = this.module._orlavanePolygonInput() >> 2;
      const vertices = readItems(this.heap, at, INPUT_VERTICES, n).map(v => /** @type {import('./polygon.js').ClipVertex} */ ([v.x, v.y, v.z, v.w]));
      return {name, vertices};
    });
  }

  // --- What graphics processors do instead

  /**
   * What a strategy does with each triangle of the polygon shown; null for no such strategy.
   * @param {Strategy} strategy @param {number} guard the guard band's half-width, in viewports
   * @returns {StrategyResult | null}
   */
  strategy(strategy, guard) {
    const r = readRecord(this.heap, this.module._orlavaneStrategy(NAMES.strategies.indexOf(strategy), guard) >> 2, B.strategy);
    if (r.strategy < 0) return null;
    /** @type {Record<string, number>} */
    const madeBy = {};
    NAMES.strategies.forEach((name, i) => { madeBy[name] = r.madeBy[i]; });
    return {
      strategy, guard: r.guard, made: r.made, madeBy: /** @type {Record<Strategy, number>} */ (madeBy),
      triangles: r.triangles.slice(0, r.triangleCount).map((/** @type {Record<string, any>} */ t) => ({
        fate: /** @type {StrategyTriangle['fate']} */ (NAMES.fates[t.fate]), made: t.made,
        planes: [0, 1, 2, 3, 4, 5].filter(p => t.planes & (1 << p)),
        vertices: t.vertices.slice(0, t.count).map((/** @type {Record<string, number>} */ v) => ({
          clip: vertexOf(v), window: /** @type {[number, number] | null} */ (v.divided ? [v.windowX, v.windowY] : null), made: v.made === 1,
        })),
      })),
    };
  }

  /**
   * Triangle k of the polygon shown rasterized in homogeneous coordinates; null for no such triangle.
   * @param {number} k @returns {Homogeneous | null}
   */
  homogeneous(k) {
    const h = this.heap, at = this.module._orlavaneHomogeneous(k) >> 2, H = HOMOGENEOUS;
    if (h[at + H.triangle] < 0) return null;
    const count = H.cells.count, cells = h.slice(at + H.cells.at, at + H.cells.at + count * EDGE_CELL.size);
    const sides = new Uint8Array(count);
    for (let i = 0, c = 0; i < count; ++i, c += EDGE_CELL.size) {
      for (let e = 0; e < 3; ++e) if (cells[c + EDGE_CELL_AT.inside + e] === 1) sides[i] |= 1 << e;
      if (cells[c + EDGE_CELL_AT.covered] === 1) sides[i] |= 8;
    }
    return {
      triangle: h[at + H.triangle], det: h[at + H.det], covered: h[at + H.covered], clipFirst: h[at + H.clipFirst], differ: h[at + H.differ],
      corners: readItems(h, at, H.corners, 3).map(vertexOf), sides,
      cell: i => {
        const c = i * EDGE_CELL.size, r = readRecord(cells, c, EDGE_CELL);
        return {lambda: r.lambda, depth: r.depth, inside: r.inside.map((/** @type {number} */ v) => v === 1), covered: r.covered === 1};
      },
    };
  }

  /**
   * The polygon shown's shared edges walked both ways, and the square's over frames 1 to `frames`.
   * @param {number} frames @returns {Symmetry}
   */
  symmetry(frames) {
    const s = readRecord(this.heap, this.module._orlavaneSymmetry(frames) >> 2, B.symmetry);
    const frame = (/** @type {number} */ f) => (f < 0 ? null : f);
    return {
      edges: s.edges.slice(0, s.count).map((/** @type {Record<string, any>} */ e) => ({
        to: e.to, plane: e.plane, same: e.same === 1, insideKept: e.insideKept === 1, snappedTogether: e.snappedTogether === 1,
        apart: e.apart, forward: vertexOf(e.forward), backward: vertexOf(e.backward),
      })),
      square: {frames: s.framesCounted, crossings: s.crossings, differ: s.differ, snappedApart: s.snappedApart,
               firstDiffering: frame(s.firstDiffering), firstSnappedApart: frame(s.firstSnappedApart)},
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
