// The clipper's passes beside the program's canvas: the frame's polygon as it enters the clipper
// and after each of the six passes, each drawn in the plane of the pass's coordinate against w,
// with the final polygon's clip coordinates in a table. The numbers come from the program's own
// clipper (orlavaneTracePasses in web/page/entry_points.cpp), read when the square has moved.
//
// Conventions
//   - Diagram axes: the pass's coordinate a (x, y or z) across, w up, the origin in the middle and
//     the same scale both ways, so the lines a = -w and a = w are the diagonals. Nothing is divided
//     by w: a vertex behind the eye (w < 0) is drawn below the middle, where it is.
//   - Colours: the polygon entering a pass in orange, the polygon leaving it in blue, crossing
//     points as open magenta rings, the side beyond the pass's plane shaded.
//   - The table keeps each coordinate's exact float bits in its data-bits attribute.

import {Diagram} from './diagram.js';
import {PLANES} from './planes.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').TracedVertex} TracedVertex */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./diagram.js').Point} Point */
/** @typedef {import('./planes.js').Plane} Plane */

const SIZE = 132;
const MARGIN = 1.15;  // the diagram reaches this much beyond the farthest vertex
const COLOUR_IN = '#e07b00', COLOUR_OUT = '#0645d8', COLOUR_CROSSING = '#c000c0';

/**
 * The part of the diagram's square [-r, r]^2 (a across, w up) beyond the plane a = sign * w, where
 * the plane's signed distance w - sign * a is negative.
 * @param {number} r @param {number} sign @returns {Point[]}
 */
function beyond(r, sign) {
  /** @type {Point[]} */
  const box = [[-r, -r], [r, -r], [r, r], [-r, r]];
  /** @type {Point[]} */
  const out = [];
  const d = (/** @type {Point} */ p) => p[1] - sign * p[0];
  for (let i = 0; i < 4; ++i) {
    const p = box[i], q = box[(i + 1) % 4], dp = d(p), dq = d(q);
    if ((dp < 0) !== (dq < 0)) {
      const t = dp / (dp - dq);
      out.push([p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])]);
    }
    if (dq < 0) out.push(q);
  }
  return out;
}

const bits = new DataView(new ArrayBuffer(4));

/** @param {number} value @returns {string} the float's bits in 8 hexadecimal digits */
export function floatBits(value) {
  bits.setFloat32(0, value);
  return bits.getUint32(0).toString(16).padStart(8, '0');
}

/** One diagram: the polygon entering the clipper (plane null), or one pass. */
class PassFigure {
  /** @param {HTMLElement} grid @param {string} name @param {Plane | null} plane */
  constructor(grid, name, plane) {
    this.plane = plane;
    const figure = document.createElement('figure');
    figure.className = 'diagram';
    figure.setAttribute('data-stage', name);
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = SIZE;
    canvas.setAttribute('aria-hidden', 'true');  // the caption and the table say what it shows
    this.caption = document.createElement('figcaption');
    figure.append(canvas, this.caption);
    grid.appendChild(figure);
    this.figure = figure;
    this.diagram = new Diagram(canvas, SIZE);
  }

  /** @param {TracedVertex[]} entering @param {TracedVertex[]} leaving */
  draw(entering, leaving) {
    const plane = this.plane, a = plane ? plane.axis : 'x', d = this.diagram;
    let r = 0;
    for (const v of entering.concat(leaving)) r = Math.max(r, Math.abs(v[a]), Math.abs(v.w));
    if (!(r > 0) || !isFinite(r)) r = 1;
    r *= MARGIN;
    d.begin(r);
    /** @type {(v: TracedVertex) => Point} */
    const at = v => [v[a], v.w];
    if (plane) d.fill(beyond(r, plane.sign), 'rgba(200, 0, 0, 0.10)');
    d.axes(a, 'w');
    // The lines a = -w and a = w; the pass's own plane drawn solid.
    for (const sign of [-1, 1]) {
      const own = plane !== null && sign === plane.sign;
      d.line([-r, -sign * r], [r, sign * r], {colour: own ? '#a00000' : '#999999', dash: own ? [] : [3, 3]});
    }
    if (plane) d.loop(entering.map(at), {colour: COLOUR_IN, width: 1.5});
    d.loop(leaving.map(at), {colour: COLOUR_OUT, width: 2});
    for (const v of leaving) if (v.crossing) d.ring(at(v), 4, {colour: COLOUR_CROSSING, width: 1.5});
    this.caption.textContent = plane ? `${plane.name}: ${entering.length} \u2192 ${leaving.length}` : `entering: ${leaving.length}`;
  }
}

export class PassesPanel {
  /**
   * @param {HTMLElement} root  the panel, holding .diagrams, the table and the .empty note
   * @param {HTMLButtonElement} toggle  the button that hides and shows it
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(root, toggle, program, store) {
    this.root = root;
    this.toggle = toggle;
    this.program = program;
    this.store = store;
    const grid = /** @type {HTMLElement} */ (root.querySelector('.diagrams'));
    this.figures = [new PassFigure(grid, 'input', null), ...PLANES.map(p => new PassFigure(grid, p.name, p))];
    this.table = /** @type {HTMLTableElement} */ (root.querySelector('table'));
    this.empty = /** @type {HTMLElement} */ (root.querySelector('.empty'));
    /** @type {TracedVertex[][] | null} the trace the diagrams show */
    this.drawn = null;
    this.onToggle = (/** @type {MouseEvent} */ event) => {
      store.set({panelShown: !store.state.panelShown});
      if (event.detail > 0) toggle.blur();  // after a pointer's click, the next space is the program's
    };
    toggle.addEventListener('click', this.onToggle);
    this.stopWatching = store.watch(['started', 'sceneRevision', 'panelShown'], (state, changed) => {
      if (changed.has('panelShown')) this.show(state.panelShown);
      if (state.started && state.panelShown) this.draw();
    });
  }

  /** @param {boolean} shown */
  show(shown) {
    this.root.hidden = !shown;
    this.toggle.setAttribute('aria-expanded', String(shown));
    this.toggle.textContent = shown ? 'Hide the clipper\u2019s passes' : 'Show the clipper\u2019s passes';
  }

  draw() {
    const stages = this.program.trace();
    this.figures.forEach((figure, s) => figure.draw(s ? stages[s - 1] : stages[0], stages[s]));
    this.fillTable(stages[stages.length - 1]);
    this.drawn = stages;
  }

  /**
   * The table keeps its rows from frame to frame and rewrites their cells: only a change in the
   * vertex count adds or removes rows.
   * @param {TracedVertex[]} vertices
   */
  fillTable(vertices) {
    const body = this.table.tBodies[0];
    while (body.rows.length > vertices.length) body.deleteRow(-1);
    while (body.rows.length < vertices.length) {
      const row = body.insertRow();
      row.insertCell().textContent = String(body.rows.length - 1);
      for (let c = 0; c < 4; ++c) row.insertCell();
    }
    vertices.forEach((v, i) => {
      const cells = body.rows[i].cells;
      [v.x, v.y, v.z, v.w].forEach((value, k) => {
        cells[k + 1].textContent = value.toFixed(5);
        cells[k + 1].setAttribute('data-bits', floatBits(value));
      });
    });
    this.empty.hidden = vertices.length > 0;
  }

  dispose() {
    this.stopWatching();
    this.toggle.removeEventListener('click', this.onToggle);
    this.figures.forEach(f => f.figure.remove());
  }
}
