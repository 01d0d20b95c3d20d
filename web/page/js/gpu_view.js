// The chapter on what graphics processors do instead of six-plane clipping: the polygon's
// triangles as a strategy sends them (all six planes, a guard band of a size chosen, the near plane
// alone) drawn in the window with the region the scissor drops; a triangle rasterized in
// homogeneous coordinates, its three edge functions' signs and the cells they cover; and the
// shared edges walked both ways by the program's clipper. Every number is the program's
// (web/page/hardware.cpp).
//
// Conventions
//   - The window is x and y divided by w, -1..1 both ways, y up; the guard band reaches g each way.
//   - A strategy's planes are named by strategyPlanes (gpu_words.js), the same in the table and in
//     a question's reason.

import {CellPicture} from './cell_picture.js';
import {Diagram} from './diagram.js';
import {chapterShows} from './chapters.js';
import {count, number, text} from './i18n.js';
import {strategyPlanes} from './gpu_words.js';
import {planeName} from './sentences.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').Strategy} Strategy */
/** @typedef {import('./program.js').StrategyResult} StrategyResult */
/** @typedef {import('./program.js').Homogeneous} Homogeneous */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */

export const STRATEGIES = /** @type {Strategy[]} */ (['six-planes', 'guard-band', 'near-only']);
export const GUARD_BANDS = [1, 2, 4, 8, 16];
/** The square's frames over which its shared edge is checked both ways. */
export const SYMMETRY_FRAMES = 2048;

const BAND_SIZE = 280, EDGE_SIZE = 96;
const TRIANGLE_COLOURS = ['#0645d8', '#b8008a', '#1a7f37', '#c25400', '#6a3fc1', '#00797c', '#8a5a00', '#c2185b', '#455a64', '#2e7d32'];

/**
 * @typedef {object} GpuElements
 * @property {HTMLElement} root
 * @property {HTMLElement} strategy  the strategy's radio buttons
 * @property {HTMLInputElement} guard  the guard band's size, a slider over GUARD_BANDS
 * @property {HTMLOutputElement} guardValue
 * @property {HTMLCanvasElement} band  the triangles sent, in the window
 * @property {HTMLElement} counts
 * @property {HTMLTableElement} triangles
 * @property {HTMLElement} triangleChoice  a radio button per triangle of the fan
 * @property {HTMLCanvasElement[]} edges  the three edge functions' signs, then the cells covered
 * @property {HTMLElement} homogeneous  what the triangle covers, said
 * @property {HTMLElement} cracks  the shared edges over the square's first frames, said
 * @property {HTMLTableElement} shared  the polygon's shared edges this frame
 */

export class GpuView {
  /**
   * @param {GpuElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.band = new Diagram(elements.band, BAND_SIZE);
    /** @type {StrategyResult | null} */
    this.result = null;
    /** @type {Homogeneous | null} */
    this.homogeneous = null;
    /** @type {import('./program.js').Symmetry | null} */
    this.symmetry = null;
    this.cells = new CellPicture();
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.strategy, 'change', event => {
        const value = /** @type {HTMLInputElement} */ (event.target).value;
        if (STRATEGIES.includes(/** @type {Strategy} */ (value))) store.set({gpuStrategy: value});
      }],
      [e.guard, 'input', () => store.set({gpuGuard: GUARD_BANDS[Number(e.guard.value)] || 1})],
      [e.triangleChoice, 'change', event => store.set({gpuTriangle: Number(/** @type {HTMLInputElement} */ (event.target).value)})],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'chapter', 'sceneRevision', 'polygon', 'gpuStrategy', 'gpuGuard', 'gpuTriangle',
                                     'language'], state => this.render(state));
  }

  /** @param {PageState} state @returns {boolean} whether the figure is on the page: its chapter is read */
  static shownIn(state) { return state.started && chapterShows(state.chapter, 'gpu'); }

  /** @param {PageState} state */
  render(state) {
    if (!GpuView.shownIn(state)) return;
    const e = this.elements, strategy = /** @type {Strategy} */ (state.gpuStrategy), guard = state.gpuGuard;
    for (const input of e.strategy.querySelectorAll('input')) input.checked = input.value === strategy;
    e.guard.value = String(Math.max(0, GUARD_BANDS.indexOf(guard)));
    e.guard.disabled = strategy !== 'guard-band';
    e.guardValue.value = text('gpu.guardValue', {size: count(guard)});
    e.guard.setAttribute('aria-valuetext', e.guardValue.value);
    const result = this.result = this.program.strategy(strategy, guard);
    if (!result) return;
    this.drawBand(result);
    e.counts.textContent = text('gpu.counts', {six: count(result.madeBy['six-planes']), guard: count(guard),
                                               band: count(result.madeBy['guard-band']), near: count(result.madeBy['near-only'])});
    const caption = e.triangles.caption || e.triangles.createCaption();
    caption.textContent = text(/** @type {Key} */ (`gpu.trianglesCaption.${strategy}`), {guard: count(guard)});
    e.triangles.tBodies[0].replaceChildren(...result.triangles.map((t, k) => {
      const row = document.createElement('tr');
      const fate = t.fate === 'clipped' ? text('gpu.fate.clipped', {planes: strategyPlanes(strategy, t.planes)}) : text(/** @type {Key} */ (`gpu.fate.${t.fate}`));
      for (const [i, words] of [count(k), `0, ${count(k + 1)}, ${count(k + 2)}`, fate, count(t.vertices.length), count(t.made)].entries()) {
        const cell = document.createElement(i ? 'td' : 'th');
        if (!i) cell.setAttribute('scope', 'row');
        cell.textContent = words;
        row.append(cell);
      }
      row.setAttribute('data-fate', t.fate);
      return row;
    }));
    this.renderHomogeneous(state, result.triangles.length);
    this.renderSymmetry();
  }

  /**
   * The window and the guard band: the viewport, the band the scissor clears around it, and each
   * triangle as the strategy sends it, its new vertices ringed.
   * @param {StrategyResult} result
   */
  drawBand(result) {
    const d = this.band, c = d.context, g = result.strategy === 'guard-band' ? result.guard : 1;
    d.begin(Math.max(g, 1) * 1.15);
    const [gl, gt] = d.toPixel([-g, g]), [vl, vt] = d.toPixel([-1, 1]);
    // What the scissor drops: inside the guard band, outside the viewport.
    c.fillStyle = '#eeeeee';
    c.fillRect(gl, gt, 2 * g * d.scale, 2 * g * d.scale);
    c.fillStyle = '#ffffff';
    c.fillRect(vl, vt, 2 * d.scale, 2 * d.scale);
    c.setLineDash([4, 3]);
    c.strokeStyle = '#777777';
    c.strokeRect(gl, gt, 2 * g * d.scale, 2 * g * d.scale);
    c.setLineDash([]);
    c.strokeStyle = '#000000';
    c.strokeRect(vl, vt, 2 * d.scale, 2 * d.scale);
    result.triangles.forEach((t, k) => {
      const points = t.vertices.filter(v => v.window).map(v => /** @type {[number, number]} */ (v.window));
      const colour = TRIANGLE_COLOURS[k % TRIANGLE_COLOURS.length];
      if (points.length > 1) d.loop(points, {colour, width: 2, dot: 3});
      for (const v of t.vertices) if (v.window && v.made) d.ring(v.window, 5, {colour, width: 1.5});
    });
    this.elements.band.setAttribute('aria-label', text('gpu.bandPicture', {strategy: text(/** @type {Key} */ (`gpu.strategy.${result.strategy}`)),
                                                                            guard: count(g)}));
  }

  /**
   * The triangle chosen, rasterized without clipping: each edge function's side per cell, and the
   * cells all three cover, beside what clipping first covers.
   * @param {PageState} state @param {number} triangles
   */
  renderHomogeneous(state, triangles) {
    const e = this.elements, k = Math.min(state.gpuTriangle, Math.max(0, triangles - 1));
    if (e.triangleChoice.querySelectorAll('input').length !== triangles) {
      const legend = e.triangleChoice.querySelector('legend');
      e.triangleChoice.replaceChildren(...(legend ? [legend] : []), ...Array.from({length: triangles}, (_, i) => {
        const label = document.createElement('label'), input = document.createElement('input');
        input.type = 'radio';
        input.name = 'gpu-triangle';
        input.value = String(i);
        label.append(input, ` ${text('gpu.triangle', {k: count(i), b: count(i + 1), c: count(i + 2)})}`);
        return label;
      }));
    }
    for (const input of e.triangleChoice.querySelectorAll('input')) input.checked = Number(input.value) === k;
    const h = this.homogeneous = this.program.homogeneous(k);
    if (!h) {
      e.homogeneous.textContent = text('gpu.noTriangle');
      return;
    }
    for (let i = 0; i < 4; ++i) this.drawSides(e.edges[i], h, i === 3 ? 8 : 1 << i);
    const behind = h.corners.filter(c => c.w < 0).length;
    e.homogeneous.textContent = `${text('gpu.homogeneousSaid', {k: count(k), det: number(h.det), covered: count(h.covered), behind: count(behind)})} ${
      h.differ ? text('gpu.homogeneousDiffers', {clip: count(h.clipFirst), differ: count(h.differ)}) : text('gpu.homogeneousSame', {clip: count(h.clipFirst)})}`;
  }

  /**
   * One small picture of the grid: the cells with this bit (an edge function's inside, or covered).
   * @param {HTMLCanvasElement} canvas @param {Homogeneous} h @param {number} bit
   */
  drawSides(canvas, h, bit) {
    const n = Math.round(Math.sqrt(h.sides.length)), ratio = globalThis.devicePixelRatio || 1, size = Math.round(EDGE_SIZE * ratio);
    if (canvas.width !== size) canvas.width = canvas.height = size;
    const rgba = new Uint8ClampedArray(4 * n * n), colour = bit === 8 ? [6, 69, 216, 255] : [110, 170, 110, 255];
    h.sides.forEach((sides, i) => rgba.set((sides & bit) !== 0 ? colour : [235, 235, 235, 255], 4 * i));
    const c = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.cells.draw(c, rgba, n, EDGE_SIZE);
    c.strokeStyle = '#999999';
    c.strokeRect(0.5, 0.5, EDGE_SIZE - 1, EDGE_SIZE - 1);
    const on = h.sides.reduce((sum, sides) => sum + ((sides & bit) !== 0 ? 1 : 0), 0);
    canvas.setAttribute('aria-label', bit === 8 ? text('gpu.coveredPicture', {cells: count(on)})
      : text('gpu.edgePicture', {edge: count(Math.log2(bit)), cells: count(on)}));
  }

  /** The shared edges of the polygon shown this frame, and the square's over its first frames. */
  renderSymmetry() {
    const e = this.elements, s = this.symmetry = this.program.symmetry(SYMMETRY_FRAMES);
    const q = s.square;
    e.cracks.replaceChildren(text('gpu.cracksSaid', {frames: count(q.frames), crossings: count(q.crossings), differ: count(q.differ),
                                                     apart: count(q.snappedApart)}));
    if (q.firstSnappedApart !== null) {
      const a = document.createElement('a');
      a.href = `#chapter=hardware&frame=${q.firstSnappedApart}&view=world&pitch=0&yaw=0`;
      a.textContent = text('gpu.firstApart', {frame: count(q.firstSnappedApart)});
      e.cracks.append(' ', a);
    }
    const caption = e.shared.caption || e.shared.createCaption();
    caption.textContent = text('gpu.sharedCaption', {kept: text(s.edges.every(x => x.insideKept) ? 'gpu.insideKept' : 'gpu.insideChanged')});
    const coordinates = (/** @type {import('./program.js').Vertex} */ v) => [v.x, v.y, v.z, v.w].map(x => number(x, {digits: 6})).join(', ');
    e.shared.tBodies[0].replaceChildren(...(s.edges.length ? s.edges : [null]).map(edge => {
      const row = document.createElement('tr');
      const cells = edge ? [`0\u2013${count(edge.to)}`, planeName(edge.plane), coordinates(edge.forward), number(edge.apart),
                            text(edge.same ? 'gpu.yes' : 'gpu.no'), text(edge.snappedTogether ? 'gpu.yes' : 'gpu.no')]
        : [text('gpu.noShared'), '', '', '', '', ''];
      cells.forEach((words, i) => {
        const cell = document.createElement(i ? 'td' : 'th');
        if (!i) cell.setAttribute('scope', 'row');
        cell.textContent = words;
        row.append(cell);
      });
      if (edge) row.setAttribute('data-same', String(edge.same));
      return row;
    }));
  }

  dispose() {
    this.stopWatching();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
    this.cells.dispose();
  }
}
