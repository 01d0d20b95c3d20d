// The clipper's passes beside the program's canvas: the frame's polygon as it enters the clipper
// and after each of the six passes, each drawn in the plane of the pass's coordinate against w
// (pass_diagram.js), with the final polygon's clip coordinates in a table. The numbers come from
// the program's own clipper (orlavaneTracePasses in web/page/entry_points.cpp), read when the
// square has moved. Each pass's diagram is a button that opens the pass large (pass_view.js).
//
// Conventions
//   - The table keeps each coordinate's exact float bits in its data-bits attribute.

import {showsColours} from './chapters.js';
import {Diagram} from './diagram.js';
import {count, number, text} from './i18n.js';
import {floatBits} from './floats.js';
import {VertexHandles} from './handles.js';
import {drawPass} from './pass_diagram.js';
import {PLANES} from './planes.js';
import {planeName} from './sentences.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').TracedVertex} TracedVertex */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./planes.js').Plane} Plane */
/** @typedef {import('./polygon.js').ClipVertex} ClipVertex */

const SIZE = 132;


/** One small diagram: the polygon entering the clipper (pass null), or one pass. */
class PassFigure {
  /**
   * @param {HTMLElement} grid
   * @param {number | null} pass 0 to 5, or null for the polygon entering the clipper
   * @param {(pass: number) => void} open
   * @param {PageStore} store
   */
  constructor(grid, pass, open, store) {
    this.pass = pass;
    this.plane = pass === null ? null : PLANES[pass];
    // A pass is a button that opens it large; the polygon entering the clipper only a figure.
    const element = document.createElement(pass === null ? 'figure' : 'button');
    element.className = 'diagram';
    element.setAttribute('data-stage', this.plane ? this.plane.name : 'input');
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = SIZE;
    canvas.setAttribute('aria-hidden', 'true');  // the caption and the table say what it shows
    this.caption = document.createElement(pass === null ? 'figcaption' : 'span');
    this.caption.className = 'caption';
    element.append(canvas, this.caption);
    if (element instanceof HTMLButtonElement) {
      element.type = 'button';
      element.setAttribute('aria-expanded', 'false');
      element.setAttribute('aria-controls', 'pass-view');
      element.addEventListener('click', () => open(/** @type {number} */ (pass)));
    }
    grid.appendChild(element);
    this.element = element;
    this.diagram = new Diagram(canvas, SIZE);
    this.handles = new VertexHandles(this.diagram, store);
  }

  /**
   * @param {TracedVertex[]} entering @param {TracedVertex[]} leaving
   * @param {ClipVertex[] | null} own the learner's polygon, drawn as handles to drag
   */
  draw(entering, leaving, own) {
    // The diagram reaches the learner's vertices too, so that every handle is on it.
    const extent = own ? [...entering, ...leaving, ...own.map(([x, y, z, w]) => ({x, y, z, w}))] : undefined;
    this.handles.draw(this.plane, drawPass(this.diagram, this.plane, entering, leaving, {extent, reach: this.handles.heldReach}));
    this.caption.textContent = this.pass === null ? text(own ? 'panel.yours' : 'panel.entering', {count: count(leaving.length)})
      : text('panel.pass', {plane: planeName(this.pass), in: count(entering.length), out: count(leaving.length)});
  }
}

export class PassesPanel {
  /**
   * @param {HTMLElement} root  the panel, holding .diagrams, the table #clipped and the .empty note
   * @param {HTMLButtonElement} toggle  the button that hides and shows it
   * @param {Program} program
   * @param {PageStore} store
   * @param {(pass: number) => void} open  opens a pass large, or closes it when it is open
   */
  constructor(root, toggle, program, store, open) {
    this.root = root;
    this.toggle = toggle;
    this.program = program;
    this.store = store;
    const grid = /** @type {HTMLElement} */ (root.querySelector('.diagrams'));
    this.figures = [new PassFigure(grid, null, open, store), ...PLANES.map((_, i) => new PassFigure(grid, i, open, store))];
    this.table = /** @type {HTMLTableElement} */ (root.querySelector('#clipped'));
    this.empty = /** @type {HTMLElement} */ (root.querySelector('.empty'));
    /** @type {TracedVertex[][] | null} the trace the diagrams show */
    this.drawn = null;
    this.onToggle = (/** @type {MouseEvent} */ event) => {
      store.set({panelShown: !store.state.panelShown});
      if (event.detail > 0) toggle.blur();  // after a pointer's click, the next space is the program's
    };
    toggle.addEventListener('click', this.onToggle);
    this.stopWatching = [
      store.watch(['started', 'sceneRevision', 'panelShown', 'polygon', 'language', 'ownTrace', 'chapter'], (state, changed) => {
        if (changed.has('panelShown') || changed.has('language')) this.show(state.panelShown);
        if (state.started && state.panelShown) this.draw();
      }),
      store.watch(['pass'], state => this.figures.forEach(f => {
        if (f.pass !== null) f.element.setAttribute('aria-expanded', String(f.pass === state.pass));
      })),
    ];
  }

  /** @param {boolean} shown */
  show(shown) {
    this.root.hidden = !shown;
    this.toggle.setAttribute('aria-expanded', String(shown));
    this.toggle.textContent = text(shown ? 'panel.hide' : 'panel.show');
  }

  draw() {
    const state = this.store.state, own = state.polygon;
    // The learner's own clipper's passes, where the chapter "Write it yourself" has it draw them.
    const mine = state.ownTrace && state.ownTrace.revision === state.sceneRevision && !own ? state.ownTrace.stages : null;
    const stages = mine ? mine.map(stage => stage.map(([x, y, z, w]) => ({x, y, z, w, crossing: false}))) : this.program.trace();
    this.figures.forEach((figure, s) => figure.draw(s ? stages[s - 1] : stages[0], stages[s], own));
    this.fillTable(stages[stages.length - 1], showsColours(state.chapter) && !mine ? this.program.colourTrace()[stages.length - 1] : null);
    this.empty.textContent = text(own ? 'polygon.emptied' : 'panel.emptySquare');
    this.root.setAttribute('data-mode', own ? 'polygon' : 'square');
    this.drawn = stages;
  }

  /**
   * The table keeps its rows from frame to frame and rewrites their cells: only a change in the
   * vertex count adds or removes rows.
   * @param {TracedVertex[]} vertices
   * @param {import('./program.js').Colour[] | null} colours  each vertex's colour, where the chapter shows them
   */
  fillTable(vertices, colours) {
    const body = this.table.tBodies[0];
    while (body.rows.length > vertices.length) body.deleteRow(-1);
    while (body.rows.length < vertices.length) {
      const row = body.insertRow();
      row.insertCell().textContent = count(body.rows.length - 1);
      for (let c = 0; c < 5; ++c) row.insertCell();
    }
    /** @type {HTMLElement} */ (this.table.querySelector('.colour-column')).hidden = !colours;
    vertices.forEach((v, i) => {
      const cells = body.rows[i].cells;
      [v.x, v.y, v.z, v.w].forEach((value, k) => {
        cells[k + 1].textContent = number(value, {digits: 5});
        cells[k + 1].setAttribute('data-bits', floatBits(value));
      });
      const colour = colours && colours[i], cell = cells[5];
      cell.hidden = !colour;
      if (colour) {
        const swatch = document.createElement('span');
        swatch.className = 'colour-swatch';
        swatch.style.background = `rgb(${[colour.r, colour.g, colour.b].map(c => Math.round(Math.min(1, Math.max(0, c)) * 255)).join(', ')})`;
        cell.replaceChildren(swatch, [colour.r, colour.g, colour.b].map(c => number(c, {digits: 4})).join(', '));
      }
    });
    this.empty.hidden = vertices.length > 0;
  }

  dispose() {
    this.stopWatching.forEach(stop => stop());
    this.toggle.removeEventListener('click', this.onToggle);
    this.figures.forEach(f => {
      f.handles.dispose();
      f.element.remove();
    });
  }
}
