// The pixels chapter's figure: the polygon shown, filled on a grid of big pixels three ways side
// by side (the right way, affinely, and the third a choice among the pipelines that go wrong), a
// cell chosen by pointer or keys with its numbers, and the frames where each pipeline goes most
// wrong. Every number is the program's (web/page/pixels.cpp); this module draws and says them.
//
// Conventions
//   - A picture is the frustum's own view, x and y divided by w, -1..1 both ways, y up; its cells
//     count from the top left, row by row.
//   - While a "which picture is right?" question is open and unanswered, the three pictures are
//     the question's, in its order, named only by their place, and the cell's numbers wait.

import {CellPicture} from './cell_picture.js';
import {showsColours} from './chapters.js';
import {count, number, text} from './i18n.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').Pixels} Pixels */
/** @typedef {import('./program.js').Pipeline} Pipeline */
/** @typedef {import('./program.js').Colour} Colour */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */

/** The pipelines the third picture may show, in the order the choice offers them. */
export const COMPARED = /** @type {Pipeline[]} */ (['divided-t', 'divide-first', 'no-near']);

const SIZE = 160;          // each picture, CSS pixels
const SEARCH_STEP = 64;    // frames looked at between two turns of the page's event loop

/**
 * @typedef {object} PixelsElements
 * @property {HTMLElement} root
 * @property {HTMLElement} choice  the radio buttons of the third picture's pipeline
 * @property {HTMLElement} grid  the three pictures, which take the keys that move the cell
 * @property {HTMLCanvasElement[]} canvases
 * @property {HTMLElement[]} captions
 * @property {HTMLTableElement} cell  the chosen cell's numbers, a row per picture
 * @property {HTMLElement} said  the chosen cell in a sentence (a polite live region)
 * @property {HTMLElement} note  why a picture is empty
 * @property {HTMLElement} worst  the frames where each pipeline goes most wrong
 */

/** @param {Colour} c @returns {string} its three channels, in the page's language */
export const channels = c => [c.r, c.g, c.b].map(v => number(v, {digits: 3})).join(', ');

export class PixelsView {
  /**
   * @param {PixelsElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    /** @type {(Pixels | null)[]} the pictures drawn */
    this.pictures = [];
    /** @type {Pipeline[]} their pipelines */
    this.slots = [];
    this.asking = false;
    this.searchTimer = 0;
    /** @type {import('./program.js').WorstFrames | null} */
    this.worst = null;
    this.grid = 32;
    this.cells = new CellPicture();
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.choice, 'change', event => {
        const input = /** @type {HTMLInputElement} */ (event.target);
        if (COMPARED.includes(/** @type {Pipeline} */ (input.value))) store.set({pixelsPipeline: input.value});
      }],
      [e.grid, 'keydown', event => this.key(/** @type {KeyboardEvent} */ (event))],
      ...e.canvases.map(canvas => /** @type {[EventTarget, string, EventListener]} */ ([canvas, 'pointerdown', event => {
        const p = /** @type {PointerEvent} */ (event), box = canvas.getBoundingClientRect();
        const column = Math.floor((p.clientX - box.left) / box.width * this.grid), row = Math.floor((p.clientY - box.top) / box.height * this.grid);
        if (column >= 0 && column < this.grid && row >= 0 && row < this.grid) store.set({pixelsCell: row * this.grid + column});
      }])),
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'chapter', 'sceneRevision', 'polygon', 'questionPictures', 'questionShown',
                                     'pixelsPipeline', 'pixelsCell', 'language'], (state, changed) => this.render(state, changed));
  }

  /** @param {PageState} state @returns {boolean} whether the figure is on the page: its chapter is read */
  static shownIn(state) { return state.started && showsColours(state.chapter); }

  /**
   * @param {PageState} state
   * @param {Set<keyof PageState>} changed
   */
  render(state, changed) {
    const e = this.elements;
    if (!PixelsView.shownIn(state)) {
      this.stopSearch();
      return;
    }
    // A question asking which picture is right: its pictures, in its order, named by their place
    // until it is answered.
    const question = /** @type {Pipeline[] | null} */ (state.questionPictures);
    this.asking = !!question && !state.questionShown;
    this.slots = question ? question : ['right', 'affine', /** @type {Pipeline} */ (state.pixelsPipeline)];
    e.choice.hidden = !!question;
    for (const input of e.choice.querySelectorAll('input')) input.checked = input.value === state.pixelsPipeline;
    this.pictures = this.slots.map(p => this.program.pixels(p));
    const first = this.pictures[0];
    if (first) this.grid = first.grid;
    this.pictures.forEach((pixels, i) => this.draw(i, pixels, state.pixelsCell));
    this.sayCell(state.pixelsCell);
    const empty = first && first.note !== 'filled' ? first : null;
    e.note.textContent = empty ? text(/** @type {Key} */ (`pixels.note.${empty.note}`)) : '';
    if (changed.has('started') || changed.has('chapter') || !this.worst) this.startSearch();
    else if (changed.has('language')) this.sayWorst();
  }

  /**
   * One picture: its covered cells in their colours, the polygon's outline, the chosen cell ringed.
   * @param {number} slot @param {Pixels | null} pixels @param {number | null} chosen
   */
  draw(slot, pixels, chosen) {
    const canvas = this.elements.canvases[slot], caption = this.elements.captions[slot];
    const ratio = globalThis.devicePixelRatio || 1, size = Math.round(SIZE * ratio);
    if (canvas.width !== size) canvas.width = canvas.height = size;
    const c = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.fillStyle = '#ffffff';
    c.fillRect(0, 0, SIZE, SIZE);
    const pipeline = this.slots[slot];
    const name = this.asking ? text('pixels.picture', {n: count(slot + 1)}) : text(/** @type {Key} */ (`pixels.pipeline.${pipeline}`));
    canvas.setAttribute('data-pipeline', this.asking ? '' : pipeline);
    if (!pixels) {
      caption.textContent = name;
      return;
    }
    // The cells as one small image of a pixel each, drawn enlarged without smoothing: a cell not
    // filled is left white, one with no colour black.
    const n = pixels.grid, cell = SIZE / n;
    this.cells.draw(c, pixels.drawn, n, SIZE);
    // The polygon the pipeline filled, as the rasterizer took it.
    const points = pixels.vertices.filter(v => isFinite(v.x) && isFinite(v.y)).map(v => [(v.x + 1) / 2 * SIZE, (1 - v.y) / 2 * SIZE]);
    if (points.length > 1) {
      c.strokeStyle = '#333333';
      c.lineWidth = 1;
      c.beginPath();
      points.forEach(([x, y], i) => (i ? c.lineTo(x, y) : c.moveTo(x, y)));
      c.closePath();
      c.stroke();
    }
    c.strokeStyle = '#999999';
    c.strokeRect(0.5, 0.5, SIZE - 1, SIZE - 1);
    if (chosen !== null && chosen >= 0 && chosen < n * n) {
      const x = (chosen % n) * cell, y = Math.floor(chosen / n) * cell;
      c.lineWidth = 2;
      c.strokeStyle = '#000000';
      c.strokeRect(x - 1, y - 1, cell + 2, cell + 2);
      c.strokeStyle = '#ffffff';
      c.lineWidth = 1;
      c.strokeRect(x + 0.5, y + 0.5, cell - 1, cell - 1);
    }
    const words = pixels.note !== 'filled' ? text('pixels.captionEmpty')
      : pipeline === 'right' || this.asking ? text('pixels.captionCovered', {cells: count(pixels.covered)})
        : text('pixels.captionApart', {cells: count(pixels.apart)});
    caption.textContent = `${name}: ${words}`;
    canvas.setAttribute('aria-label', caption.textContent);
  }

  /**
   * The chosen cell's numbers, a row per picture, and a sentence for the right one.
   * @param {number | null} chosen
   */
  sayCell(chosen) {
    const e = this.elements, body = e.cell.tBodies[0], n = this.grid;
    const caption = e.cell.caption || e.cell.createCaption();
    e.cell.hidden = this.asking || chosen === null;
    if (this.asking || chosen === null || !this.pictures[0]) {
      body.replaceChildren();
      e.said.textContent = this.asking ? text('pixels.cellWaits') : '';
      return;
    }
    const column = chosen % n, row = Math.floor(chosen / n), centre = this.pictures[0].cell(chosen).centre;
    caption.textContent = text('pixels.cellCaption', {column: count(column), row: count(row), x: number(centre[0]), y: number(centre[1])});
    const rows = this.pictures.map((pixels, slot) => {
      const k = pixels ? pixels.cell(chosen) : null, pipeline = this.slots[slot];
      const cells = [text(/** @type {Key} */ (`pixels.pipeline.${pipeline}`))];
      if (!k || !k.covered) cells.push(text('pixels.notCovered'), '', '', '');
      else {
        const perspective = pipeline !== 'affine';
        cells.push(k.weights.map(w => number(w, {digits: 3})).join(', '), perspective ? number(k.q, {digits: 4}) : '\u2013',
                   perspective ? channels(k.overW) : '\u2013', k.noColour ? text('pixels.noColour') : channels(k.colour));
      }
      return cells;
    });
    body.replaceChildren(...rows.map(cells => {
      const tr = document.createElement('tr');
      cells.forEach((words, i) => {
        const td = document.createElement(i ? 'td' : 'th');
        if (!i) td.setAttribute('scope', 'row');
        td.textContent = words;
        tr.append(td);
      });
      return tr;
    }));
    const right = /** @type {Pixels} */ (this.pictures[0]).cell(chosen);
    e.said.textContent = right.covered && !right.noColour
      ? text('pixels.cellSaid', {column: count(column), row: count(row), colour: channels(right.colour), q: number(right.q, {digits: 4})})
      : text('pixels.cellEmpty', {column: count(column), row: count(row)});
  }

  /** Arrow keys move the chosen cell; Home and End go to a row's ends. @param {KeyboardEvent} event */
  key(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const n = this.grid, now = this.store.state.pixelsCell, at = now === null ? (n / 2) * n + n / 2 : now;
    let column = at % n, row = Math.floor(at / n);
    const by = event.shiftKey ? 4 : 1;
    switch (event.key) {
      case 'ArrowLeft': column -= by; break;
      case 'ArrowRight': column += by; break;
      case 'ArrowUp': row -= by; break;
      case 'ArrowDown': row += by; break;
      case 'Home': column = 0; break;
      case 'End': column = n - 1; break;
      default: return;
    }
    event.preventDefault();
    column = Math.max(0, Math.min(n - 1, column));
    row = Math.max(0, Math.min(n - 1, row));
    this.store.set({pixelsCell: now === null ? at : row * n + column});
  }

  // --- The frames where each pipeline goes most wrong, found by the program a piece at a time

  startSearch() {
    this.stopSearch();
    this.worst = this.program.searchWorstFrames(0);
    this.sayWorst();
    const step = () => {
      this.searchTimer = 0;
      if (!PixelsView.shownIn(this.store.state)) return;
      this.worst = this.program.searchWorstFrames(SEARCH_STEP);
      this.sayWorst();
      if (this.worst.searched < this.worst.last) this.searchTimer = window.setTimeout(step, 0);
    };
    this.searchTimer = window.setTimeout(step, 0);
  }

  stopSearch() {
    clearTimeout(this.searchTimer);
    this.searchTimer = 0;
  }

  /** The links to the worst frames, once the search is done; till then, how far it has got. */
  sayWorst() {
    const e = this.elements, w = this.worst;
    if (!w) return;
    e.worst.setAttribute('data-searched', String(w.searched));
    if (w.searched < w.last) {
      e.worst.textContent = text('pixels.searching', {searched: count(w.searched), last: count(w.last)});
      return;
    }
    const items = /** @type {Pipeline[]} */ (['affine', ...COMPARED]).map(pipeline => {
      const found = w.pipelines[pipeline], li = document.createElement('li');
      if (found.frame === null || found.cells <= 0) {
        li.textContent = text('pixels.neverWrong', {pipeline: text(/** @type {Key} */ (`pixels.pipeline.${pipeline}`)), last: count(w.last)});
        return li;
      }
      const a = document.createElement('a');
      a.href = `#chapter=pixels&frame=${found.frame}&view=world&pitch=0&yaw=0&pass=left&edge=0`;
      a.setAttribute('data-pipeline', pipeline);
      a.setAttribute('data-frame', String(found.frame));
      a.textContent = text('pixels.worstLink', {frame: count(found.frame)});
      li.append(text('pixels.worst', {pipeline: text(/** @type {Key} */ (`pixels.pipeline.${pipeline}`)), cells: count(found.cells)}), ' ', a);
      return li;
    });
    const list = document.createElement('ul');
    list.append(...items);
    e.worst.replaceChildren(text('pixels.worstIntro', {last: count(w.last)}), list);
  }

  dispose() {
    this.stopSearch();
    this.stopWatching();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
    this.cells.dispose();
  }
}
