// The one handle through which the page's tests and its benchmark read and drive the page from
// outside (window.orlavaneDebug). It holds nothing of its own but the hooks a test asks for; the
// page never reads it.

import {floatBits} from './floats.js';
import {TABLES} from './i18n.js';
import {KEY_BACKSLASH} from './keys.js';
import {runClipper} from './runner.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./panel.js').PassesPanel} PassesPanel */
/** @typedef {import('./divide_first.js').DivideFirstFigure} DivideFirstFigure */
/** @typedef {import('./time.js').TimeControls} TimeControls */

/**
 * @typedef {object} DebugParts
 * @property {Program} program
 * @property {PageStore} store
 * @property {PassesPanel} panel
 * @property {import('./pass_view.js').PassView} passView
 * @property {import('./corner.js').CornerFigure} corner
 * @property {DivideFirstFigure} divideFirst
 * @property {TimeControls} time
 * @property {import('./handout.js').Handout} handout
 * @property {import('./question_view.js').QuestionView} questions
 * @property {import('./practice.js').Practice} practice
 * @property {import('./write_view.js').WriteView} write
 * @property {import('./pixels_view.js').PixelsView} pixels
 * @property {import('./gpu_view.js').GpuView} gpu
 * @property {Set<() => void>} frameStartHooks  run as each frame starts, before its animation step
 */

/** @param {DebugParts} parts */
export function debugHandle(parts) {
  const {program, store, panel, passView, corner, divideFirst, time, handout, questions, practice, write, pixels, gpu, frameStartHooks} = parts;
  const glut = () => /** @type {Record<string, any>} */ (program.module.orlavaneGlut || {});
  return {
    /** The page's state record, as a copy. */
    state: () => ({...store.state}),
    glut,
    framesShown: () => program.framesShown(),
    frame: () => program.frame(),
    lastFrame: () => program.lastFrame(),
    view: () => program.view(),
    trace: () => program.trace(),
    clippedFrame: () => program.clippedFrame(),
    layoutDifferences: () => program.checkLayout(),
    /** @param {number} n */
    goToFrame: n => program.goToFrame(n),
    /** The page's own way to a frame, with its slices. @param {number} n @param {() => void} [then] */
    goTo: (n, then) => time.goTo(n, then),
    /** @param {number} pitch @param {number} yaw */
    setViewAngles: (pitch, yaw) => program.setViewAngles(pitch, yaw),
    /** @param {number} x @param {number} y @param {number} z */
    placeSquare: (x, y, z) => program.placeSquare(x, y, z),
    spinAngle: () => program.spinAngle(),
    /**
     * Vertices as one string of their floats' bits, as the tests compare them: each vertex an
     * array [x, y, z, w] or a record {x, y, z, w}.
     * @param {(number[] | {x: number, y: number, z: number, w: number})[]} vertices
     */
    bits: vertices => vertices.map(v => (Array.isArray(v) ? v : [v.x, v.y, v.z, v.w]).map(floatBits).join(',')).join(';'),
    heapInUse: () => program.heapInUse(),
    /** The trace the panel's diagrams show, and each diagram's mapping. */
    drawnTrace: () => ({stages: panel.drawn, views: panel.figures.map(f => f.diagram.view)}),
    /** Redraws the panel from the program, as a frame of a moved square does (for the benchmark). */
    redrawPanel: () => panel.draw(),
    /** Redraws all that a frame of a moved square redraws: the panel, an open pass, a corner followed. */
    redrawFrame() {
      panel.draw();
      passView.render(store.state);
      corner.render(store.state);
      divideFirst.draw(program.divideFirst(), !!store.state.polygon);
    },
    /** Makes the printed handout now, as printing does, and returns its chapters' titles. */
    handout() {
      handout.clear();
      handout.build();
      return [...handout.root.querySelectorAll('.handout-chapter h2')].map(h => h.textContent);
    },
    /** Sets fields of the page's state, as its controls do. @param {Partial<PageState>} patch */
    set: patch => store.set(patch),
    divideFirst: () => divideFirst.shown,
    /**
     * The English table's phrases: each string's runs of words between its placeholders and markup,
     * twelve characters or more. A page in another language should say none of them.
     */
    words() {
      const runs = (/** @type {string} */ words) => words.replace(/<[^>]*>|&[a-z]+;/g, '\n').split(/\{\w+\}|\n/)
        .map(w => w.trim()).filter(w => w.length >= 12 && / /.test(w));
      return [...new Set(Object.values(TABLES.en).flatMap(v => runs(/** @type {string} */ (v))))];
    },
    /** What dividing first gives now, read from the program afresh (not as the figure shows it). */
    divideFirstNow: () => program.divideFirst(),
    /** The question open, as shown: its kind, seed, frame, answer and how it was answered. */
    question: () => questions.shown,
    /** The question open's place diagram: its mapping, its reach, and the point put; null for another kind. */
    placeAnswer() {
      const answer = /** @type {any} */ (questions.answer);
      return answer && answer.diagram ? {...answer.diagram.view, reach: answer.reach, point: answer.point} : null;
    },
    /** The question open's right answer in full: its number or bits, and its point for a place. */
    questionAnswer: () => (questions.data ? {answer: questions.data.question.answer, point: questions.data.question.point,
                                            pass: questions.data.question.pass, edge: questions.data.question.edge,
                                            corner: questions.data.question.corner, vertex: questions.data.question.vertex,
                                            triangle: questions.data.question.triangle, guard: questions.data.question.guard} : null),
    /** The question of a kind and seed, as the program makes it (the scene goes to its frame). @param {number} kind @param {number} seed */
    makeQuestion: (kind, seed) => program.makeQuestion(kind, seed),
    /** The last grading of the learner's clipToPlane: how many cases agree, the first failing, its time. */
    grading: () => write.shown,
    /** The code in the chapter's editor. */
    code: () => write.code(),
    /**
     * For the benchmark: a worker started, until its script runs (the harness says so); milliseconds.
     * @returns {Promise<number>}
     */
    async workerStart() {
      const start = performance.now();
      let ran = 0;
      await runClipper('function clipToPlane(polygon) { return polygon; }', [], {started: () => { ran = performance.now(); }});
      return ran - start;
    },
    /** Replaces the code in the chapter's editor, as a paste does. @param {string} words */
    setCode: words => write.setCode(words),
    /**
     * The pixels chapter's pictures as drawn: each one's pipeline, cells covered and apart, and the
     * colour of a cell (clamped to 0..255, as drawn); the cell chosen; the search for the worst frames.
     * @param {number} [cell]
     */
    pixels: (cell = -1) => ({
      pictures: pixels.pictures.map((p, i) => (p ? {pipeline: pixels.slots[i], note: p.note, covered: p.covered, apart: p.apart,
                                                   cell: cell >= 0 ? p.cell(cell) : null} : null)),
      asking: pixels.asking, chosen: store.state.pixelsCell, worst: pixels.worst,
    }),
    /** The hardware chapter as shown: the strategy's result, the triangle rasterized without clipping, the shared edges. */
    gpu: () => ({result: gpu.result, homogeneous: gpu.homogeneous && {...gpu.homogeneous, sides: Array.from(gpu.homogeneous.sides), cell: undefined},
                 symmetry: gpu.symmetry}),
    /** @param {string} strategy @param {number} guard what a strategy does with the polygon shown, read from the program afresh */
    readStrategy: (strategy, guard) => program.strategy(/** @type {import('./program.js').Strategy} */ (strategy), guard),
    /** @param {number} k triangle k of the fan rasterized without clipping, read from the program afresh */
    readHomogeneous: k => {
      const h = program.homogeneous(k);
      return h && {...h, sides: Array.from(h.sides), cell: undefined};
    },
    /** For the benchmark: the hardware chapter's figures drawn again. */
    redrawGpu: () => gpu.render(store.state),
    /** For the benchmark: the pixels chapter's three pictures read from the program and drawn again. */
    redrawPixels: () => pixels.render(store.state, new Set(['sceneRevision'])),
    /** @param {string} pipeline what a pipeline draws of the polygon shown, read from the program afresh */
    readPixels: pipeline => {
      const p = program.pixels(/** @type {import('./program.js').Pipeline} */ (pipeline));
      return p && {...p, drawn: Array.from(p.drawn), cell: undefined, cells: p.cells};
    },
    /** The colours of the polygon shown at each stage of the clipping. */
    colourTrace: () => program.colourTrace(),
    /** @param {number} i case i of the grading, as the program has it */
    clipCase: i => program.clipCase(i),
    /** The kinds of question in the order practice brings them back. */
    practiceOrder: () => practice.order(),
    /** The mapping of the pass opened large's diagram. */
    passDiagram: () => passView.diagram.view,
    /** The steps of the pass open large, and the edge shown. */
    steps: () => ({steps: passView.steps, edge: passView.edge}),
    /** @param {number} pass */
    stepPass: pass => program.stepPass(pass),
    /** @param {number} i corner i of the square this frame, through every matrix, read from the program afresh */
    followCorner: i => program.followCorner(i),
    /** The corner followed, as shown. */
    corner: () => corner.shown,
    /**
     * Turns the program's frame loop n times at once, as it turns once a display refresh: a test
     * of a long run need not wait for the display.
     * @param {number} n
     */
    runFrames(n) {
      for (let i = 0; i < n; ++i) glut().drawFrame();
    },
    /**
     * The running program pauses itself as frame n starts, before its animation step, so that
     * the frame paused at is exactly n.
     * @param {number} n
     */
    pauseAt(n) {
      const hook = () => {
        if (program.frame() !== n || !program.view().animating) return;
        frameStartHooks.delete(hook);
        program.pressKey(KEY_BACKSLASH);
      };
      frameStartHooks.add(hook);
    },
  };
}
