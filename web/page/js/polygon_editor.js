// The learner's own polygon: a mode, plainly apart from the program's square, in which the page's
// figures show a polygon of 3 to 12 vertices in clip coordinates, clipped by the program's own
// clipper. It starts as the square at the frame on the screen; the learner edits it by typing in
// its table, by adding and removing vertices, or from a preset (and by dragging a vertex in a
// pass's diagram, handles.js); leaving the mode returns to the program where it was. The edits
// themselves are polygon.js's.
//
// Conventions
//   - The polygon lives in the state record (its `polygon`); main.js hands each new one to the
//     program, which takes only what is whole and finite. Nothing that is not a finite float gets
//     this far: each typed value is read first (polygon.js), and what is not taken is said in one
//     line while the last good polygon stays.
//   - A cell shows its float exactly, in the fewest digits that give it back, in the language's
//     way (a decimal comma where the language writes one).
//   - Entering the mode pauses the program; leaving it resumes the program if the mode paused it.

import {floatText} from './floats.js';
import {count, language, text} from './i18n.js';
import {KEY_BACKSLASH} from './keys.js';
import {addVertex, removeVertex, setCoordinate} from './polygon.js';

/** @typedef {import('./polygon.js').ClipVertex} ClipVertex */
/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */

const COORDINATES = ['x', 'y', 'z', 'w'];

/**
 * @typedef {object} EditorElements
 * @property {HTMLButtonElement} mode  enters and leaves the mode
 * @property {HTMLElement} editor  shown in the mode
 * @property {HTMLElement} about  what the mode shows
 * @property {HTMLElement} presets  a button per preset goes here
 * @property {HTMLTableElement} table  a row per vertex
 * @property {HTMLButtonElement} add
 * @property {HTMLElement} message  what was not taken, and why
 */

/** @type {Map<string, string>} each language's decimal separator */
const decimals = new Map();

/** @param {number} value a float @returns {string} it exactly, in the language's way */
export function cellText(value) {
  const lang = language();
  let decimal = decimals.get(lang);
  if (!decimal) decimals.set(lang, decimal = new Intl.NumberFormat(lang).format(1.5).charAt(1));
  return floatText(value).replace('.', decimal);
}

export class PolygonEditor {
  /**
   * @param {EditorElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.resumeOnLeave = false;
    /** @type {{key: Key, values?: Record<string, string | number>} | null} what the editor's line says */
    this.said = null;
    /** @type {{name: string, vertices: ClipVertex[]}[]} */
    this.presets = [];
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.mode, 'click', () => (store.state.polygon ? this.leave() : this.enter())],
      [e.add, 'click', () => this.add()],
      [e.table, 'change', event => this.typed(/** @type {HTMLInputElement} */ (event.target))],
      [e.table, 'click', event => {
        const button = /** @type {HTMLElement} */ (event.target).closest('button[data-remove]');
        if (button) this.remove(Number(button.getAttribute('data-remove')));
      }],
      [e.presets, 'click', event => {
        const button = /** @type {HTMLElement} */ (event.target).closest('button[data-preset]');
        if (button) this.load(Number(button.getAttribute('data-preset')));
      }],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'polygon', 'frame', 'ended', 'language'], (state, changed) => {
      // The frame is shown only in the mode, which pauses the program: a running program's frames
      // leave the editor alone.
      if (!state.polygon && changed.size === 1 && changed.has('frame')) return;
      this.render(state);
    });
  }

  /** Enters the mode with a polygon: the square at the frame on the screen when none is given. @param {ClipVertex[]} [vertices] */
  enter(vertices) {
    if (!this.store.state.started) return;
    const square = /** @type {ClipVertex[]} */ (this.program.trace()[0].map(v => [v.x, v.y, v.z, v.w]));
    if (!this.store.state.polygon && this.program.view().animating) {
      this.program.pressKey(KEY_BACKSLASH);
      this.resumeOnLeave = true;
    }
    this.store.set({polygon: vertices || square, corner: null});
    if (vertices) this.say(null);
    else this.say('polygon.started', {frame: count(this.store.state.frame)});
  }

  leave() {
    this.store.set({polygon: null});
    if (this.resumeOnLeave && !this.program.view().animating) this.program.pressKey(KEY_BACKSLASH);
    this.resumeOnLeave = false;
    this.say(null);
  }

  /**
   * Says in the editor's line what was done, or what was not taken and why; said again in another
   * language. Nothing when key is null.
   * @param {Key | null} key @param {Record<string, string | number>} [values]
   */
  say(key, values) {
    this.said = key ? {key, values} : null;
    this.elements.message.textContent = key ? text(key, values) : '';
    // What was not taken stands out; what was done does not.
    this.elements.message.classList.toggle('refused', !!key && /^polygon\.(kept|tooFew|tooMany)$/.test(key));
  }

  /** @param {number} i */
  load(i) {
    const preset = this.presets[i];
    if (!preset) return;
    this.store.set({polygon: preset.vertices.map(v => /** @type {ClipVertex} */ (v.slice()))});
    this.say('polygon.loaded', {name: text(/** @type {Key} */ (`preset.${preset.name}`))});
  }

  /** A value typed into a cell. @param {HTMLInputElement} input */
  typed(input) {
    const polygon = this.store.state.polygon;
    const vertex = Number(input.getAttribute('data-vertex')), c = Number(input.getAttribute('data-coordinate'));
    if (!polygon || !polygon[vertex] || !(c >= 0 && c < 4)) return;
    const edited = setCoordinate(polygon, vertex, c, input.value), kept = polygon[vertex][c];
    if (edited.problem) {
      const cell = text('polygon.cell', {vertex: count(vertex), coordinate: COORDINATES[c]});
      const problem = text(edited.problem, {cell, text: input.value.trim()});
      this.say('polygon.kept', {problem: problem.charAt(0).toLowerCase() + problem.slice(1), value: cellText(kept)});
      input.value = cellText(kept);
      input.setAttribute('aria-invalid', 'true');
      return;
    }
    input.removeAttribute('aria-invalid');
    this.say(null);
    this.store.set({polygon: edited.polygon});
  }

  /** A vertex after the last, halfway back to the first. */
  add() {
    const polygon = this.store.state.polygon;
    if (!polygon) return;
    const edited = addVertex(polygon);
    this.say(edited.problem || null);
    if (edited.polygon) this.store.set({polygon: edited.polygon});
  }

  /** @param {number} index */
  remove(index) {
    const polygon = this.store.state.polygon;
    if (!polygon) return;
    const edited = removeVertex(polygon, index);
    this.say(edited.problem || null, {vertex: count(index)});
    if (edited.polygon) this.store.set({polygon: edited.polygon});
  }

  /** @param {PageState} state */
  render(state) {
    const e = this.elements, polygon = state.polygon;
    if (state.started && !this.presets.length) this.presets = this.program.presets();
    if (e.presets.childElementCount !== this.presets.length) {
      e.presets.replaceChildren(...this.presets.map((p, i) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.setAttribute('data-preset', String(i));
        return button;
      }));
    }
    this.presets.forEach((p, i) => { e.presets.children[i].textContent = text(/** @type {Key} */ (`preset.${p.name}`)); });
    if (this.said) e.message.textContent = text(this.said.key, this.said.values);
    e.mode.textContent = text(polygon ? 'polygon.leave' : 'polygon.enter');
    e.mode.setAttribute('aria-pressed', String(!!polygon));
    e.mode.disabled = !state.started || state.ended;
    e.editor.hidden = !polygon;
    if (!polygon) return;
    e.about.textContent = text('polygon.about', {frame: count(state.frame)});
    this.fillTable(polygon);
  }

  /**
   * The table keeps its rows and inputs while the vertex count holds, so that a cell being typed
   * into keeps its focus; a value is rewritten only where it changed.
   * @param {ClipVertex[]} polygon
   */
  fillTable(polygon) {
    const body = this.elements.table.tBodies[0];
    while (body.rows.length > polygon.length) body.deleteRow(-1);
    while (body.rows.length < polygon.length) {
      const i = body.rows.length, row = body.insertRow();
      const header = document.createElement('th');
      header.scope = 'row';
      row.appendChild(header);
      COORDINATES.forEach((_, c) => {
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'decimal';
        input.spellcheck = false;
        input.setAttribute('data-vertex', String(i));
        input.setAttribute('data-coordinate', String(c));
        row.insertCell().appendChild(input);
      });
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.setAttribute('data-remove', String(i));
      remove.textContent = '\u2212';
      row.insertCell().appendChild(remove);
    }
    polygon.forEach((v, i) => {
      const row = body.rows[i];
      /** @type {HTMLElement} */ (row.cells[0]).textContent = count(i);
      row.querySelectorAll('input').forEach((input, c) => {
        input.setAttribute('aria-label', text('polygon.cell', {vertex: count(i), coordinate: COORDINATES[c]}));
        const shown = cellText(v[c]);
        if (input.value !== shown && document.activeElement !== input) input.value = shown;
        if (document.activeElement !== input) input.removeAttribute('aria-invalid');
      });
      const remove = /** @type {HTMLButtonElement} */ (row.querySelector('button'));
      remove.setAttribute('aria-label', text('polygon.remove', {vertex: count(i)}));
      remove.title = remove.getAttribute('aria-label') || '';
    });
  }

  dispose() {
    this.stopWatching();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
  }
}
