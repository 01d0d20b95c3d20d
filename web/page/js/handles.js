// The learner's vertices as handles over a pass's diagram, shared by the small diagrams of the
// panel and the pass opened large: drawn as numbered discs, dragged with a mouse, a finger or a pen
// (drag.js), and, where the figure asks for it, each a focusable button over its disc that the
// arrow keys move. A move sets the learner's polygon in the state record (polygon.js moveVertex);
// the figures redraw from there.
//
// Conventions
//   - A handle moves its vertex in the diagram's two coordinates: the pass's coordinate (x for the
//     polygon entering the clipper) and w.
//   - While a vertex is dragged the diagram keeps its reach, so that the vertex stays under the
//     pointer instead of the diagram rescaling under it.

import {VertexDrag} from './drag.js';
import {count, number, text} from './i18n.js';
import {drawHandles, placeVertex} from './pass_diagram.js';
import {moveVertex} from './polygon.js';

/** @typedef {import('./diagram.js').Diagram} Diagram */
/** @typedef {import('./diagram.js').Point} Point */
/** @typedef {import('./planes.js').Plane} Plane */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */

export class VertexHandles {
  /**
   * @param {Diagram} diagram
   * @param {PageStore} store
   * @param {HTMLElement | null} [buttons] where a focusable button per vertex goes, over the canvas
   */
  constructor(diagram, store, buttons = null) {
    this.diagram = diagram;
    this.store = store;
    this.buttons = buttons;
    /** @type {Point[]} the learner's vertices, where they are drawn */
    this.points = [];
    /** @type {'x' | 'y' | 'z'} */
    this.axis = 'x';
    this.reach = 1;
    /** @type {number | null} the diagram's reach, held while a vertex is dragged */
    this.heldReach = null;
    this.drag = new VertexDrag(diagram, {
      handles: () => this.points,
      start: () => { this.heldReach = this.reach; },
      move: (i, point) => this.move(i, point),
      end: () => { this.heldReach = null; },
    });
    const canvas = diagram.canvas;
    // The canvas's drawn size and border, followed as they change rather than measured each time
    // the buttons are placed, which would lay the page out again in the middle of a drawing.
    this.canvasBox = {width: diagram.size, left: 1, top: 1};
    this.onKey = (/** @type {KeyboardEvent} */ event) => this.nudge(event);
    this.resizes = null;
    if (buttons) {
      buttons.addEventListener('keydown', this.onKey);
      this.resizes = new ResizeObserver(() => {
        this.canvasBox = {width: canvas.clientWidth || diagram.size, left: canvas.clientLeft, top: canvas.clientTop};
        if (this.points.length) this.placeButtons();
      });
      this.resizes.observe(canvas);
    }
  }

  /**
   * Draws the learner's vertices, if there is a polygon of the learner's, over the diagram just
   * drawn for a plane (null: the polygon entering the clipper), whose reach is `reach`.
   * @param {Plane | null} plane @param {number} reach
   */
  draw(plane, reach) {
    const polygon = this.store.state.polygon;
    this.reach = reach;
    this.axis = plane ? plane.axis : 'x';
    this.points = polygon ? polygon.map(placeVertex(plane)) : [];
    drawHandles(this.diagram, this.points, i => count(i));
    this.drag.enable(!!polygon);
    if (this.buttons) this.placeButtons();
  }

  /** No handles: the figure shows no pass. */
  clear() {
    this.points = [];
    this.drag.enable(false);
    if (this.buttons) this.buttons.replaceChildren();
  }

  /** @param {number} index @param {Point} point the vertex's new coordinate and w */
  move(index, point) {
    const polygon = this.store.state.polygon;
    const moved = polygon && moveVertex(polygon, index, this.axis, point);
    if (moved) this.store.set({polygon: moved});
  }

  /**
   * The arrow keys on a vertex's button move it in the diagram's two coordinates: a step of about
   * a hundredth of the diagram's reach, ten with Shift, landing on a multiple of the step (so that
   * a vertex can be put exactly on a plane).
   * @param {KeyboardEvent} event
   */
  nudge(event) {
    const handle = /** @type {HTMLElement} */ (event.target), index = Number(handle.getAttribute('data-vertex'));
    const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]}[event.key];
    const point = this.points[index];
    if (!moves || !point || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    const step = 10 ** Math.round(Math.log10(this.reach)) / 100 * (event.shiftKey ? 10 : 1);
    const along = (/** @type {number} */ v, /** @type {number} */ by) => by ? (Math.round(v / step) + by) * step : v;
    this.move(index, [along(point[0], moves[0]), along(point[1], moves[1])]);
  }

  /** A button over each vertex, kept from one drawing to the next so that the one moved keeps the focus. */
  placeButtons() {
    const box = /** @type {HTMLElement} */ (this.buttons), points = this.points, size = this.diagram.size;
    while (box.childElementCount > points.length) box.lastElementChild?.remove();
    while (box.childElementCount < points.length) {
      const handle = document.createElement('button');
      handle.type = 'button';
      handle.className = 'handle';
      handle.setAttribute('data-vertex', String(box.childElementCount));
      box.appendChild(handle);
    }
    const scale = this.canvasBox.width / size;
    points.forEach((p, i) => {
      const handle = /** @type {HTMLElement} */ (box.children[i]), [x, y] = this.diagram.toPixel(p);
      const inside = (/** @type {number} */ v) => Math.max(0, Math.min(size, v)) * scale;  // a dragged vertex may leave the diagram
      handle.style.left = `${this.canvasBox.left + inside(x)}px`;
      handle.style.top = `${this.canvasBox.top + inside(y)}px`;
      handle.textContent = count(i);
      handle.setAttribute('aria-label', text('handle.label', {vertex: count(i), axis: this.axis, a: number(p[0]), w: number(p[1])}));
    });
  }

  dispose() {
    this.drag.dispose();
    if (this.resizes) this.resizes.disconnect();
    if (this.buttons) this.buttons.removeEventListener('keydown', this.onKey);
  }
}
