// The page's one state record and its one update path. Everything the page shows follows from the
// record: the program's side of it is read after each frame the program draws, the learner's side
// is set by the page's controls, and each figure redraws itself from the record when a field it
// shows has changed.
//
// Conventions
//   - Fields are changed only through Store.set, which tells each watcher, once, which of the
//     fields it watches changed; a field set to its own value is no change.
//   - Watchers run in the order they were added. A change a watcher makes is applied once every
//     watcher has heard of the change before it.

/**
 * @typedef {object} PageState
 * @property {boolean} started  the program has drawn its first frame
 * @property {boolean} ended  the program has ended (Esc, Quit, or no WebGL)
 * @property {number} lastFrame  the largest frame that can be gone to
 * @property {number} frame  the frame on the canvas: animation steps since the start
 * @property {number} sceneRevision  changes whenever the square's world vertices do
 * @property {boolean} clipSpace  the program shows the clip-space view
 * @property {number} pitch  the camera's turn, degrees
 * @property {number} yaw
 * @property {boolean} paused  the program's motion is paused
 * @property {boolean} jumping  a long jump to a frame is under way
 * @property {boolean} panelShown  the clipper's passes are shown
 * @property {number | null} pass  the pass open large, 0 to 5 in the clipper's order
 * @property {number} edge  the edge of the open pass stepped to
 * @property {number | null} corner  the corner of the square followed, 0 to 3
 * @property {number} canvasWidth  the program's window, in pixels
 * @property {number} canvasHeight
 * @property {import('./polygon.js').ClipVertex[] | null} polygon  the learner's own polygon, which
 *   the figures show instead of the square; null for the square
 * @property {string | null} chapter  the lesson's chapter read, by its id; null outside the lesson
 * @property {string | null} question  the question open in the chapter, "kind.seed"; null for none
 * @property {boolean} questionShown  the question open is answered (or shown): its figures show it
 * @property {string[] | null} questionPictures  the pipelines of the pictures the question open
 *   asks about, in the order it shows them; null for a question of another kind, or none
 * @property {string} pixelsPipeline  the pipeline the pixels chapter's third picture shows
 * @property {number | null} pixelsCell  the big pixel chosen, row by row from the top left; null for none
 * @property {string} gpuStrategy  how the hardware chapter's triangles reach the rasterizer
 * @property {number} gpuGuard  its guard band's half-width, in viewports
 * @property {number} gpuTriangle  the triangle of the fan it rasterizes in homogeneous coordinates
 * @property {number} answered  how many answers the learner has given since the page opened
 * @property {string | null} embed  the kind of embed the page is, shown alone in another page's frame
 * @property {string | null} code  a learner's code from a link, compressed, for the editor to show
 * @property {{revision: number, stages: import('./grader.js').ClipVertex[][], differs: number} | null} ownTrace
 *   the learner's own clipper's passes over the square at a scene revision (the polygon, then what
 *   each pass returned), and the first pass where it differs from the program's (-1 for none)
 * @property {string} language  the language the page speaks
 */

/** @returns {PageState} the record before the program has started */
export function initialState() {
  return {
    started: false, ended: false, lastFrame: 0, frame: 0, sceneRevision: -1, clipSpace: false, pitch: 0, yaw: 0,
    paused: false, jumping: false, panelShown: true, pass: null, edge: 0, corner: null, canvasWidth: 0, canvasHeight: 0,
    polygon: null, chapter: null, question: null, questionShown: false, questionPictures: null,
    pixelsPipeline: 'divided-t', pixelsCell: null, gpuStrategy: 'guard-band', gpuGuard: 2, gpuTriangle: 0, answered: 0, embed: null, code: null, ownTrace: null, language: 'en',
  };
}

/**
 * @template {object} S
 * @typedef {(state: S, changed: Set<keyof S>) => void} Watcher
 */

/** @template {object} S */
export class Store {
  /** @param {S} state */
  constructor(state) {
    this.state = state;
    /** @type {{keys: Set<keyof S> | null, watcher: Watcher<S>}[]} */
    this.watchers = [];
    this.telling = false;
    /** @type {Partial<S>[]} changes set while the watchers were being told */
    this.waiting = [];
  }

  /**
   * Changes the fields given and tells the watchers of those that changed.
   * @param {Partial<S>} patch
   */
  set(patch) {
    // A watcher that sets fields while the watchers are being told: its change waits its turn.
    if (this.telling) {
      this.waiting.push(patch);
      return;
    }
    this.telling = true;
    try {
      this.apply(patch);
      while (this.waiting.length) this.apply(/** @type {Partial<S>} */ (this.waiting.shift()));
    } finally {
      this.telling = false;
      this.waiting = [];
    }
  }

  /** @param {Partial<S>} patch */
  apply(patch) {
    /** @type {Set<keyof S>} */
    const changed = new Set();
    for (const key of /** @type {(keyof S)[]} */ (Object.keys(patch))) {
      const value = /** @type {S[keyof S]} */ (patch[key]);
      if (Object.is(this.state[key], value)) continue;
      this.state[key] = value;
      changed.add(key);
    }
    if (!changed.size) return;
    for (const {keys, watcher} of this.watchers.slice()) {
      if (!keys) {
        watcher(this.state, changed);
        continue;
      }
      /** @type {Set<keyof S>} */
      const seen = new Set();
      changed.forEach(key => { if (keys.has(key)) seen.add(key); });
      if (seen.size) watcher(this.state, seen);
    }
  }

  /**
   * Calls watcher with the state now, and again whenever one of `keys` changes (any field, when
   * keys is null). Returns a function that stops it.
   * @param {(keyof S)[] | null} keys
   * @param {Watcher<S>} watcher
   * @returns {() => void}
   */
  watch(keys, watcher) {
    const entry = {keys: keys ? new Set(keys) : null, watcher};
    this.watchers.push(entry);
    watcher(this.state, new Set(keys || /** @type {(keyof S)[]} */ (Object.keys(this.state))));
    return () => { this.watchers = this.watchers.filter(e => e !== entry); };
  }
}
