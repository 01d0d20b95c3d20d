// One pass, large, walked edge by edge as the clipper walks it: for each edge S -> P its two
// boundary values, its case and what the case writes, the crossing's t and point, and the output
// written so far. The numbers are the program's: the pass's input and the output that clipToPlane
// wrote, each edge's case and t read from the page's C++ (orlavaneStepPass), which takes every
// side from the clipper itself.
//
// Conventions
//   - Edge i runs from input vertex i to the next, the last back to vertex 0. The view shows the
//     edge stepped to, with what the edges up to it wrote.
//   - The arrow keys step while the stepper has the focus; each step is said in one sentence to a
//     screen reader (a polite live region).

import {showsColours} from './chapters.js';
import {Diagram} from './diagram.js';
import {count, number, text} from './i18n.js';
import {floatBits} from './floats.js';
import {VertexHandles} from './handles.js';
import {COLOUR_CROSSING, COLOUR_OUT, drawPass, placeIn} from './pass_diagram.js';
import {PLANES} from './planes.js';
import {bringIntoView, focusInView} from './reveal.js';
import {boundaryFormula, passTitle, stepSentences} from './sentences.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').PassSteps} PassSteps */
/** @typedef {import('./program.js').Vertex} Vertex */
/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */

const SIZE = 320;
const COLOUR_EDGE = '#1d1d1f';

/**
 * @typedef {object} PassElements
 * @property {HTMLElement} root
 * @property {HTMLElement} title
 * @property {HTMLButtonElement} close
 * @property {HTMLElement} summary
 * @property {HTMLCanvasElement} canvas
 * @property {HTMLElement} stepper
 * @property {HTMLElement} heading
 * @property {HTMLButtonElement} back
 * @property {HTMLButtonElement} on
 * @property {HTMLElement} words  the step's sentences, shown
 * @property {HTMLElement} said  the step's first sentence, for a screen reader
 * @property {HTMLTableElement} numbers  S and P, their d, and the crossing
 * @property {HTMLTableElement} output  the output written so far
 * @property {HTMLTableElement} vertices  the pass's input with each vertex's d
 * @property {HTMLElement} handles  over the canvas: a focusable handle per vertex of the learner's polygon
 */

/** @param {Vertex} v @returns {number[]} */
const coordinates = v => [v.x, v.y, v.z, v.w];

/** A boundary value's cell: with its sign, and its bits. @param {number} d @returns {HTMLTableCellElement} */
function signed(d) {
  const cell = document.createElement('td');
  cell.textContent = number(d, {signed: true});
  cell.setAttribute('data-bits', floatBits(d));
  return cell;
}

/**
 * @typedef {string | number | HTMLTableCellElement} Cell  words; a float, shown in the language's way
 *   with its bits kept; or a cell made already
 */

/**
 * Fills a table's body with rows of cells; the first cell of each row a header. A float's cell
 * keeps the float's exact bits in its data-bits attribute.
 * @param {HTMLTableElement} table
 * @param {Cell[][]} rows
 * @param {(row: HTMLTableRowElement, i: number) => void} [mark]
 */
function fillRows(table, rows, mark) {
  const body = table.tBodies[0] || table.createTBody();
  body.replaceChildren(...rows.map((cells, i) => {
    const row = document.createElement('tr');
    cells.forEach((value, k) => {
      if (value instanceof HTMLTableCellElement) {
        row.appendChild(value);
        return;
      }
      const cell = document.createElement(k ? 'td' : 'th');
      if (!k) cell.setAttribute('scope', 'row');
      if (typeof value === 'number') {
        cell.textContent = number(value);
        cell.setAttribute('data-bits', floatBits(value));
      } else {
        cell.textContent = value;
      }
      row.appendChild(cell);
    });
    if (mark) mark(row, i);
    return row;
  }));
}

export class PassView {
  /**
   * @param {PassElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.diagram = new Diagram(elements.canvas, SIZE);
    this.handles = new VertexHandles(this.diagram, store, elements.handles);
    /** @type {PassSteps | null} the steps shown */
    this.steps = null;
    /** @type {number} the edge shown */
    this.edge = 0;
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.close, 'click', () => this.close()],
      [e.back, 'click', () => this.step(-1)],
      [e.on, 'click', () => this.step(1)],
      [e.stepper, 'keydown', event => this.key(/** @type {KeyboardEvent} */ (event))],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'pass', 'edge', 'sceneRevision', 'panelShown', 'polygon', 'language', 'chapter'], (state, changed) => {
      const opened = changed.has('pass') && state.pass !== null;
      this.render(state);
      if (opened && this.store.state.started && this.focusOnOpen) {
        this.focusOnOpen = false;
        bringIntoView(e.root);
        e.stepper.focus({preventScroll: true});
      }
    });
    this.focusOnOpen = false;
  }

  /**
   * Opens a pass as the learner asks it, the stepper taking the focus; or closes it when it is the
   * pass open.
   * @param {number} pass
   */
  toggle(pass) {
    if (this.store.state.pass === pass) {
      this.store.set({pass: null});
      return;
    }
    this.focusOnOpen = true;
    this.store.set({pass, edge: 0});
  }

  close() {
    const pass = this.store.state.pass;
    this.store.set({pass: null});
    const small = document.querySelector(`#panel .diagram[data-stage="${pass === null ? '' : PLANES[pass].name}"]`);
    if (small instanceof HTMLElement) focusInView(small);
  }

  /** Shows an edge of the pass open, held to the edges it has. @param {number} edge */
  showEdge(edge) {
    const steps = this.steps;
    if (steps && steps.edges.length) this.store.set({edge: Math.max(0, Math.min(steps.edges.length - 1, edge))});
  }

  /** @param {number} by */
  step(by) { this.showEdge(this.edge + by); }

  /** @param {KeyboardEvent} event */
  key(event) {
    if (!this.steps || event.ctrlKey || event.altKey || event.metaKey) return;
    const to = {ArrowRight: this.edge + 1, ArrowDown: this.edge + 1, ArrowLeft: this.edge - 1, ArrowUp: this.edge - 1,
                Home: 0, End: this.steps.edges.length - 1}[event.key];
    if (to === undefined) return;
    event.preventDefault();
    this.showEdge(to);
  }

  /** @param {PageState} state */
  render(state) {
    const e = this.elements, shown = state.started && state.panelShown && state.pass !== null;
    e.root.hidden = !shown;
    if (!shown || state.pass === null) {
      this.steps = null;
      this.handles.clear();
      return;
    }
    const steps = this.program.stepPass(state.pass), n = steps.edges.length;
    this.steps = steps;
    // The square moved under an edge it no longer has: the last it has.
    if (n && state.edge >= n) this.store.set({edge: n - 1});
    const edge = this.edge = n ? Math.min(Math.max(state.edge, 0), n - 1) : 0;
    e.title.textContent = passTitle(state.pass);
    e.summary.textContent = text('pass.summary', {in: count(n), out: count(steps.output.length), d: boundaryFormula(state.pass)}) +
                            (steps.wholeInside && n ? ' ' + text('pass.wholeInside') : '');
    fillRows(e.vertices, steps.input.map((v, i) => [count(i), ...coordinates(v), signed(steps.d[i]),
      text(steps.d[i] < 0 ? 'pass.side.outside' : steps.d[i] === 0 ? 'pass.side.on' : 'pass.side.inside')]));
    e.back.disabled = !n || edge === 0;
    e.on.disabled = !n || edge === n - 1;
    if (!n) {
      e.heading.textContent = '';
      e.words.replaceChildren(Object.assign(document.createElement('p'), {textContent: text('pass.empty')}));
      e.said.textContent = text('pass.empty');
      fillRows(e.numbers, []);
      fillRows(e.output, []);
      const reach = drawPass(this.diagram, PLANES[state.pass], steps.input, [], {extent: this.extent(steps, state), reach: this.handles.heldReach});
      this.handles.draw(PLANES[state.pass], reach);
      return;
    }
    const step = steps.edges[edge];
    e.heading.textContent = text('step.of', {edge: count(edge), last: count(n - 1), from: count(step.from), to: count(step.to)});
    const sentences = stepSentences(steps, edge);
    e.words.replaceChildren(...sentences.map(s => Object.assign(document.createElement('p'), {textContent: s})));
    e.said.textContent = sentences[0];
    e.stepper.setAttribute('data-edge', String(edge));
    e.stepper.setAttribute('data-kind', step.kind);
    const s = steps.input[step.from], p = steps.input[step.to];
    const crossing = step.kind === 'leaving' || step.kind === 'entering' ? steps.output[step.outputStart] : null;
    fillRows(e.numbers, [
      ...['x', 'y', 'z', 'w'].map((name, k) => [name, coordinates(s)[k], coordinates(p)[k], crossing ? coordinates(crossing)[k] : '']),
      ['d', signed(step.dStart), signed(step.dEnd), crossing ? 't = ' + number(step.t) : ''],
      ...this.colourRows(state, steps, step),
    ]);
    e.numbers.setAttribute('data-t', crossing ? floatBits(step.t) : '');
    const written = step.outputStart + step.added;
    const caption = e.output.caption || e.output.createCaption();
    caption.textContent = text('step.written', {count: count(written), total: count(steps.output.length)});
    fillRows(e.output, steps.output.slice(0, written).map((v, i) => [count(i), ...coordinates(v)]),
             (row, i) => { if (i >= step.outputStart) row.className = 'added'; });
    this.handles.draw(PLANES[state.pass], this.draw(steps, edge, written, this.extent(steps, state)));
  }

  /**
   * Where the chapter shows the colours the vertices carry: S's, P's and the crossing's, a channel
   * a row, each the program's (the crossing's S + t (P - S) with the pass's own t).
   * @param {PageState} state @param {PassSteps} steps @param {import('./program.js').EdgeStep} step
   * @returns {string[][]}
   */
  colourRows(state, steps, step) {
    if (!showsColours(state.chapter) || state.pass === null) return [];
    const trace = this.program.colourTrace(), input = trace[state.pass], output = trace[state.pass + 1];
    const crossing = step.kind === 'leaving' || step.kind === 'entering' ? output[step.outputStart] : null;
    const s = input[step.from], p = input[step.to];
    return /** @type {('r' | 'g' | 'b')[]} */ (['r', 'g', 'b']).map(c =>
      [text(/** @type {Key} */ (`pixels.channel.${c}`)), number(s[c], {digits: 4}), number(p[c], {digits: 4}), crossing ? number(crossing[c], {digits: 4}) : '']);
  }

  /**
   * What the diagram reaches: the pass's input and output, and the learner's vertices.
   * @param {PassSteps} steps @param {PageState} state @returns {Vertex[]}
   */
  extent(steps, state) {
    const own = state.polygon ? state.polygon.map(([x, y, z, w]) => ({x, y, z, w})) : [];
    return [...steps.input, ...steps.output, ...own];
  }

  /**
   * The pass with the edge stepped to: the input with each vertex's index and d, the output
   * written so far, the edge and its ends, and what it wrote.
   * @param {PassSteps} steps @param {number} edge @param {number} written @param {Vertex[]} extent
   * @returns {number} the diagram's reach
   */
  draw(steps, edge, written, extent) {
    const d = this.diagram, plane = PLANES[steps.plane], at = placeIn(plane), step = steps.edges[edge];
    const soFar = steps.output.slice(0, written).map((v, i) => ({...v, crossing: false, index: i}));
    const reach = drawPass(d, plane, steps.input, soFar, {extent, closed: edge === steps.edges.length - 1, reach: this.handles.heldReach});
    const s = steps.input[step.from], p = steps.input[step.to];
    d.line(at(s), at(p), {colour: COLOUR_EDGE, width: 3});
    d.dot(at(s), 4, COLOUR_EDGE);
    d.dot(at(p), 4, COLOUR_EDGE);
    for (let i = step.outputStart; i < written; ++i) {
      const v = steps.output[i];
      d.dot(at(v), 4, COLOUR_OUT);
      d.ring(at(v), 7, {colour: COLOUR_CROSSING, width: 2});
    }
    steps.input.forEach((v, i) => {
      const role = i === step.from ? 'S ' : i === step.to ? 'P ' : '';
      d.label(at(v), `${role}${count(i)}: d ${number(steps.d[i], {digits: 2, signed: true})}`,
              {colour: role ? COLOUR_EDGE : '#555555'});
    });
    return reach;
  }

  dispose() {
    this.stopWatching();
    this.handles.dispose();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
  }
}
