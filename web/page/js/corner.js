// One corner of the square followed through every matrix, as numbers: its model coordinates, the
// model matrix at this frame, its world coordinates, the frustum matrix, its clip coordinates,
// its six boundary values, and the division by w, with the pixel of the canvas where the frame
// draws it, ringed there. Every number is the program's (orlavaneFollowCorner), none computed here.
//
// Conventions
//   - Matrices are shown as OpenGL writes them on paper: row r, column c is element 4c + r.
//   - The ring over the canvas sits at the pixel the program's camera and GL give for the corner.

import {count, number, text} from './i18n.js';
import {cornerEnd, cornerSides, planeName} from './sentences.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').CornerJourney} CornerJourney */
/** @typedef {import('./program.js').Vertex} Vertex */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */

/**
 * @typedef {object} CornerElements
 * @property {HTMLFieldSetElement} choice  radio buttons: none, and corners 0 to 3
 * @property {HTMLElement} journey  where the journey is written
 * @property {HTMLElement} note  why no corner can be followed now
 * @property {HTMLElement} mark  the ring over the canvas
 * @property {HTMLElement} markName  its words
 * @property {HTMLCanvasElement} canvas  the program's canvas
 */

/** @param {number} angle @returns {string} whole degrees as they are, others to four decimals */
function degrees(angle) { return number(angle, {digits: Number.isInteger(angle) ? 0 : 4}); }

/** @param {Vertex} v @returns {string} "(x, y, z, w)" */
function vector(v) { return `(${[v.x, v.y, v.z, v.w].map(c => number(c)).join(', ')})`; }

/** @param {number[]} m 16 floats, column-major @returns {HTMLTableElement} */
function matrixTable(m) {
  const table = document.createElement('table');
  table.className = 'matrix';
  for (let r = 0; r < 4; ++r) {
    const row = table.insertRow();
    for (let c = 0; c < 4; ++c) row.insertCell().textContent = number(m[4 * c + r]);
  }
  return table;
}

/**
 * A step of the journey: a heading and what it shows.
 * @param {string} heading @param {...(Node | string)} content @returns {HTMLLIElement}
 */
function stage(heading, ...content) {
  const item = document.createElement('li');
  const title = document.createElement('h3');
  title.textContent = heading;
  item.append(title, ...content.map(c => {
    if (typeof c !== 'string') return c;
    return Object.assign(document.createElement('p'), {textContent: c});
  }));
  return item;
}

export class CornerFigure {
  /**
   * @param {CornerElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    /** @type {CornerJourney | null} the journey shown */
    this.shown = null;
    this.onChoice = () => {
      const chosen = /** @type {HTMLInputElement | null} */ (elements.choice.querySelector('input:checked'));
      store.set({corner: chosen && chosen.value !== '' ? Number(chosen.value) : null});
    };
    elements.choice.addEventListener('change', this.onChoice);
    this.stopWatching = store.watch(['started', 'corner', 'sceneRevision', 'frame', 'clipSpace', 'pitch', 'yaw',
                                     'canvasWidth', 'canvasHeight', 'polygon', 'language'], state => this.render(state));
  }

  /** @param {PageState} state */
  render(state) {
    const e = this.elements;
    for (const input of e.choice.querySelectorAll('input')) {
      input.checked = input.value === (state.corner === null ? '' : String(state.corner));
    }
    e.choice.disabled = !!state.polygon;
    e.note.textContent = state.polygon ? text('corner.polygonMode') : '';
    const journey = state.started && state.corner !== null && !state.polygon ? this.program.followCorner(state.corner) : null;
    this.shown = journey;
    e.journey.hidden = !journey;
    // Ringed when every w on its way is positive: the frustum's, and that of the canvas's camera.
    const ringed = journey && journey.canvas && journey.clip.w > 0 ? journey.canvas : null;
    e.mark.hidden = !ringed;
    if (!journey) {
      e.journey.replaceChildren();
      return;
    }
    const [x, y, z] = journey.position, [a, b, c] = journey.spinAngle;
    const d = document.createElement('table');
    d.className = 'bounds';
    journey.d.forEach((value, plane) => {
      const row = d.insertRow();
      row.insertCell().textContent = planeName(plane);
      row.insertCell().textContent = number(value, {signed: true});
      row.insertCell().textContent = text(journey.outside & (1 << plane) ? 'pass.side.outside' : value === 0 ? 'pass.side.on' : 'pass.side.inside');
    });
    const list = document.createElement('ol');
    list.className = 'journey';
    list.append(
      stage(text('corner.model'), vector(journey.model)),
      stage(text('corner.matrix', {frame: count(state.frame), x: number(x), y: number(y), z: number(z), a: degrees(a), b: degrees(b), c: degrees(c)}), matrixTable(journey.modelMatrix)),
      stage(text('corner.world'), vector(journey.world)),
      stage(text('corner.frustum'), matrixTable(journey.frustumMatrix)),
      stage(text('corner.clip'), vector(journey.clip)),
      stage(text('corner.bounds'), d, cornerSides(journey)),
      stage(text('corner.division'), ...cornerEnd(journey)),
    );
    e.journey.replaceChildren(list);
    if (ringed) {
      const scale = e.canvas.clientWidth / (e.canvas.width || 1);
      e.mark.style.left = `${ringed[0] * scale}px`;
      e.mark.style.top = `${ringed[1] * scale}px`;
      e.markName.textContent = text('corner.mark', {corner: count(journey.corner)});
    }
  }

  dispose() {
    this.stopWatching();
    this.elements.choice.removeEventListener('change', this.onChoice);
  }
}
