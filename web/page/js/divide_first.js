// What a pipeline that divides by w before clipping would draw, beside the right answer, for the
// frame on the canvas: the program's divide-first code (web/page/divide_first.cpp) computes both,
// and this figure draws them in the window's x and y and says in words why they differ.
//
// Conventions
//   - Window coordinates are x and y after the division by w: the window is -1..1 both ways, y up.
//   - The right answer (clipped, then divided) in blue and thick; dividing first dashed, in magenta.

import {Diagram} from './diagram.js';
import {divideFirstSentences} from './sentences.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').DivideFirst} DivideFirst */
/** @typedef {import('./program.js').WindowPoint} WindowPoint */
/** @typedef {import('./state.js').Store<import('./state.js').PageState>} PageStore */
/** @typedef {import('./diagram.js').Point} Point */

const SIZE = 200, REACH = 1.15;
const COLOUR_RIGHT = '#0645d8', COLOUR_FIRST = '#a000a0';

export class DivideFirstFigure {
  /**
   * @param {HTMLCanvasElement} canvas
   * @param {HTMLElement} sentence  the paragraph that says what the figure shows
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(canvas, sentence, program, store) {
    this.diagram = new Diagram(canvas, SIZE);
    this.sentence = sentence;
    this.program = program;
    /** @type {DivideFirst | null} the answers the figure shows */
    this.shown = null;
    this.stopWatching = store.watch(['started', 'sceneRevision', 'panelShown', 'polygon', 'language'], state => {
      if (state.started && state.panelShown) this.draw(program.divideFirst(), !!state.polygon);
    });
  }

  /** @param {DivideFirst} result @param {boolean} [ownPolygon] the learner's polygon, not the square */
  draw(result, ownPolygon = false) {
    const d = this.diagram, c = d.context;
    d.begin(REACH);
    d.axes('', '');
    c.strokeStyle = '#666666';
    const [left, top] = d.toPixel([-1, 1]);
    c.strokeRect(left, top, 2 * d.scale, 2 * d.scale);
    /** @type {(v: WindowPoint) => Point} */
    const xy = v => [v[0], v[1]];
    d.loop(result.right.map(xy), {colour: COLOUR_RIGHT, width: 3, dot: 4});
    d.loop(result.first.map(xy), {colour: COLOUR_FIRST, width: 1.5, dash: [5, 3], dot: 4});
    this.sentence.replaceChildren(...divideFirstSentences(result, ownPolygon).map((s, i) => {
      const span = document.createElement('span');
      span.setAttribute('data-case', s.kind);
      span.textContent = (i ? ' ' : '') + s.text;
      return span;
    }));
    this.shown = result;
  }

  dispose() { this.stopWatching(); }
}
