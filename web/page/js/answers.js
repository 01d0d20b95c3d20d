// The ways a learner answers a question, one control each: a number typed, a choice (one, or
// several ticked), and a point put in a pass's (a, w) diagram by mouse, finger, pen or the arrow
// keys. Each gives its answer as the checker takes it (questions.js checkAnswer), can be locked once
// the question is answered, and is disposed of with the question.

import {Diagram} from './diagram.js';
import {VertexDrag} from './drag.js';
import {number, text} from './i18n.js';
import {COLOUR_CROSSING, drawHandles, drawPass, placeIn} from './pass_diagram.js';

/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./diagram.js').Point} Point */
/** @typedef {import('./planes.js').Plane} Plane */
/** @typedef {import('./program.js').Vertex} Vertex */

/** @typedef {{value: () => string | number | Point, lock: () => void, focus: () => void, dispose: () => void, reach?: number}} Answer */

/** A number typed, with a point or a comma. */
export class NumberAnswer {
  /** @param {HTMLElement} container @param {string} id the field's id */
  constructor(container, id) {
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = text('question.answerLabel');
    this.field = document.createElement('input');
    Object.assign(this.field, {id, type: 'text', inputMode: 'decimal', spellcheck: false, autocomplete: 'off'});
    this.field.className = 'answer-number';
    container.replaceChildren(label, ' ', this.field);
  }

  value() { return this.field.value; }
  lock() { this.field.readOnly = true; }
  focus() { this.field.focus(); }
  dispose() { this.field.parentElement?.replaceChildren(); }
}

/** One choice of several (radio buttons), or any of several (check boxes, their bits added). */
export class ChoiceAnswer {
  /**
   * @param {HTMLElement} container
   * @param {string} name  the inputs' name
   * @param {string[]} labels  each choice's words, in order
   * @param {boolean} several  any number may be ticked: the value is a bit per choice (1 << i)
   */
  constructor(container, name, labels, several) {
    this.several = several;
    const group = document.createElement('fieldset');
    group.className = 'choices';
    const legend = document.createElement('legend');
    legend.textContent = text('question.answerLabel');
    group.appendChild(legend);
    /** @type {HTMLInputElement[]} */
    this.inputs = labels.map((words, i) => {
      const label = document.createElement('label'), input = document.createElement('input');
      Object.assign(input, {type: several ? 'checkbox' : 'radio', name, value: String(i)});
      label.append(input, ' ', words);
      group.appendChild(label);
      return input;
    });
    this.group = group;
    container.replaceChildren(group);
  }

  value() {
    if (this.several) return this.inputs.reduce((bits, input, i) => bits | (input.checked ? 1 << i : 0), 0);
    const chosen = this.inputs.findIndex(input => input.checked);
    return chosen < 0 ? '' : chosen;
  }

  lock() { this.group.disabled = true; }
  focus() { this.inputs[0].focus(); }
  dispose() { this.group.remove(); }
}

const PLACE_SIZE = 240;
const COLOUR_EDGE = '#1d1d1f';

/** A point put in a pass's (a, w) diagram, where an edge S -> P crosses the pass's plane. */
export class PlaceAnswer {
  /**
   * @param {HTMLElement} container
   * @param {Plane} plane  the pass's
   * @param {Vertex} s  the edge's start
   * @param {Vertex} p  its end
   * @param {string} description  what the diagram shows, in words
   */
  constructor(container, plane, s, p, description) {
    this.plane = plane;
    this.ends = [s, p];
    const box = document.createElement('div');
    box.className = 'place-box';
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = PLACE_SIZE;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', description);
    this.marker = document.createElement('button');
    this.marker.type = 'button';
    this.marker.className = 'handle place-marker';
    box.append(canvas, this.marker);
    container.replaceChildren(box);
    this.box = box;
    this.diagram = new Diagram(canvas, PLACE_SIZE);
    /** @type {Point} the point put, in the diagram's (a, w) */
    this.point = [0, 0];
    /** @type {Point | null} the right answer, once shown */
    this.shown = null;
    this.locked = false;
    this.reach = 1;
    /** @type {number | null} */
    this.fixedReach = null;
    this.drag = new VertexDrag(this.diagram, {
      handles: () => [this.point],
      start: () => {},
      move: (_, point) => this.put(point),
      end: () => {},
    });
    this.drag.enable(true);
    this.onKey = (/** @type {KeyboardEvent} */ event) => this.nudge(event);
    this.marker.addEventListener('keydown', this.onKey);
    this.resizes = new ResizeObserver(() => this.placeMarker());
    this.resizes.observe(canvas);
    this.draw();
  }

  /** @param {Point} point */
  put(point) {
    if (this.locked || !point.every(Number.isFinite)) return;
    this.point = point;
    this.draw();
  }

  /** The arrow keys move the point a hundredth of the diagram's reach, ten with Shift. @param {KeyboardEvent} event */
  nudge(event) {
    const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]}[event.key];
    if (!moves || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    const step = this.reach / 100 * (event.shiftKey ? 10 : 1);
    this.put([this.point[0] + moves[0] * step, this.point[1] + moves[1] * step]);
  }

  draw() {
    const d = this.diagram, at = placeIn(this.plane), [s, p] = this.ends;
    // The reach the ends give, kept from the first drawing: the diagram holds still under a drag.
    this.reach = drawPass(d, this.plane, [s, p], [], {extent: [s, p], reach: this.fixedReach});
    this.fixedReach = this.reach;
    d.line(at(s), at(p), {colour: COLOUR_EDGE, width: 2});
    d.label(at(s), 'S');
    d.label(at(p), 'P');
    if (this.shown) d.ring(this.shown, 8, {colour: COLOUR_CROSSING, width: 2.5});
    drawHandles(d, [this.point], () => '');
    this.placeMarker();
  }

  /** The focusable button over the point, where the diagram draws it at the canvas's size now. */
  placeMarker() {
    const canvas = this.diagram.canvas, scale = (canvas.clientWidth || PLACE_SIZE) / PLACE_SIZE;
    const [x, y] = this.diagram.toPixel(this.point);
    const inside = (/** @type {number} */ v) => Math.max(0, Math.min(PLACE_SIZE, v)) * scale;
    this.marker.style.left = `${canvas.clientLeft + inside(x)}px`;
    this.marker.style.top = `${canvas.clientTop + inside(y)}px`;
    this.marker.setAttribute('aria-label', text('question.placeLabel', {axis: this.plane.axis, a: number(this.point[0]), w: number(this.point[1])}));
  }

  /** Shows the right answer, ringed, beside the point put. @param {Point} answer */
  reveal(answer) {
    this.shown = answer;
    this.draw();
  }

  value() { return this.point; }
  lock() {
    this.locked = true;
    this.drag.enable(false);
  }

  focus() { this.marker.focus(); }

  dispose() {
    this.drag.dispose();
    this.resizes.disconnect();
    this.marker.removeEventListener('keydown', this.onKey);
    this.box.remove();
  }
}
