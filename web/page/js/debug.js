// The one handle through which the page's tests and its benchmark read and drive the page from
// outside (window.orlavaneDebug). It holds nothing of its own but the hooks a test asks for; the
// page never reads it.

import {KEY_BACKSLASH} from './keys.js';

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
 * @property {Set<() => void>} frameStartHooks  run as each frame starts, before its animation step
 */

/** @param {DebugParts} parts */
export function debugHandle(parts) {
  const {program, store, panel, passView, corner, divideFirst, time, frameStartHooks} = parts;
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
    /** Sets fields of the page's state, as its controls do. @param {Partial<PageState>} patch */
    set: patch => store.set(patch),
    divideFirst: () => divideFirst.shown,
    /** The steps of the pass open large, and the edge shown. */
    steps: () => ({steps: passView.steps, edge: passView.edge}),
    /** @param {number} pass */
    stepPass: pass => program.stepPass(pass),
    /** The corner followed, as shown. */
    corner: () => corner.shown,
    /** @param {number} i */
    followCorner: i => program.followCorner(i),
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
