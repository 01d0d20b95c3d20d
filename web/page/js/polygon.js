// The learner's own polygon as words: a coordinate typed into a cell, and the polygon written into
// a link and read back. Pure functions of their arguments (and of the language), so that they are
// tested without a browser.
//
// Conventions
//   - A polygon is 3 to MOST_VERTICES vertices, each [x, y, z, w], every value a finite
//     single-precision float.
//   - In a link a polygon is x,y,z,w;x,y,z,w;... with each number written with the fewest digits
//     that read back to the same float (links.js), so that opening the link gives the same bits.
//     It may be at most POLYGON_TEXT_LIMIT characters long.
//   - A cell takes a number written with a point or a comma for its decimals, with an exponent if
//     need be; a problem is named by its key in the language tables.

import {floatText} from './floats.js';

/** @typedef {[number, number, number, number]} ClipVertex  x, y, z, w */
/** @typedef {import('./i18n.js').Key} Key */

export const FEWEST_VERTICES = 3;
export const MOST_VERTICES = 12;
// Twelve vertices of four floats of at most 15 characters each (-1.17549435e-38), with commas.
export const POLYGON_TEXT_LIMIT = 800;

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * A float read from words: {value}, or {problem} naming the key that says why it is not one.
 * @param {string} words
 * @returns {{value: number, problem?: undefined} | {problem: Key, value?: undefined}}
 */
export function readFloat(words) {
  const text = words.trim();
  if (!text) return {problem: 'polygon.empty'};
  // One comma and no point: the comma is the decimal separator.
  const plain = text.indexOf('.') < 0 && text.split(',').length === 2 ? text.replace(',', '.') : text;
  if (/^[+-]?(nan|inf(inity)?)$/i.test(plain) || plain === '\u221e' || plain === '-\u221e') return {problem: 'polygon.notFinite'};
  if (!NUMBER.test(plain)) return {problem: 'polygon.notNumber'};
  const value = Math.fround(Number(plain));
  if (!isFinite(value)) return {problem: 'polygon.beyond'};
  return {value};
}

/** @param {ClipVertex[]} vertices @returns {string} the polygon as a link writes it */
export function polygonText(vertices) {
  return vertices.map(v => v.map(floatText).join(',')).join(';');
}

/**
 * A polygon read from a link's words: {vertices}, or {problem, values} naming the key that says
 * what is wrong with it, and the values to fill it with.
 * @param {string} text
 * @returns {{vertices: ClipVertex[], problem?: undefined} | {problem: Key, values: Record<string, string | number>, vertices?: undefined}}
 */
export function readPolygon(text) {
  if (text.length > POLYGON_TEXT_LIMIT) return {problem: 'problem.polygonLong', values: {limit: POLYGON_TEXT_LIMIT}};
  const parts = text.split(';');
  if (parts.length < FEWEST_VERTICES || parts.length > MOST_VERTICES)
    return {problem: 'problem.polygonCount', values: {count: parts.length, fewest: FEWEST_VERTICES, most: MOST_VERTICES}};
  /** @type {ClipVertex[]} */
  const vertices = [];
  for (let i = 0; i < parts.length; ++i) {
    const numbers = parts[i].split(',');
    if (numbers.length !== 4) return {problem: 'problem.polygonVertex', values: {vertex: i}};
    /** @type {number[]} */
    const vertex = [];
    for (const n of numbers) {
      const value = NUMBER.test(n) ? Math.fround(Number(n)) : NaN;
      if (!isFinite(value)) return {problem: 'problem.polygonNumber', values: {vertex: i, value: n}};
      vertex.push(value);
    }
    vertices.push(/** @type {ClipVertex} */ (vertex));
  }
  return {vertices};
}

// --- Edits: each gives a new polygon, or names the problem; the polygon given is left alone.

const LARGEST_FLOAT = 3.4028234663852886e38;
const COORDINATES = 'xyzw';

/** @param {ClipVertex[]} polygon @returns {ClipVertex[]} a copy, vertex by vertex */
const copyOf = polygon => polygon.map(v => /** @type {ClipVertex} */ (v.slice()));

/**
 * Vertex `index` moved in a diagram's two coordinates: `axis` (x, y or z) and w, each held to
 * single precision's range. null when there is no such vertex or the point is not finite.
 * @param {ClipVertex[]} polygon
 * @param {number} index
 * @param {'x' | 'y' | 'z'} axis
 * @param {[number, number]} point the new value of the axis's coordinate and of w
 * @returns {ClipVertex[] | null}
 */
export function moveVertex(polygon, index, axis, point) {
  if (!polygon[index] || !point.every(Number.isFinite)) return null;
  const clamp = (/** @type {number} */ v) => Math.fround(Math.max(-LARGEST_FLOAT, Math.min(LARGEST_FLOAT, v)));
  const moved = copyOf(polygon);
  moved[index][COORDINATES.indexOf(axis)] = clamp(point[0]);
  moved[index][3] = clamp(point[1]);
  return moved;
}

/**
 * A vertex added after the last, halfway back to the first; refused past MOST_VERTICES.
 * @param {ClipVertex[]} polygon
 * @returns {{polygon: ClipVertex[], problem?: undefined} | {problem: Key, polygon?: undefined}}
 */
export function addVertex(polygon) {
  if (polygon.length >= MOST_VERTICES) return {problem: 'polygon.tooMany'};
  const last = polygon[polygon.length - 1], first = polygon[0];
  const middle = /** @type {ClipVertex} */ (last.map((v, k) => Math.fround(v + (first[k] - v) / 2)));
  return {polygon: [...copyOf(polygon), middle]};
}

/**
 * Vertex `index` removed; refused below FEWEST_VERTICES.
 * @param {ClipVertex[]} polygon
 * @param {number} index
 * @returns {{polygon: ClipVertex[], problem?: undefined} | {problem: Key, polygon?: undefined}}
 */
export function removeVertex(polygon, index) {
  if (polygon.length <= FEWEST_VERTICES) return {problem: 'polygon.tooFew'};
  return {polygon: copyOf(polygon).filter((_, i) => i !== index)};
}

/**
 * Coordinate c (0 to 3: x, y, z, w) of vertex `vertex` set to the float typed; the typed words'
 * problem when they are not one (readFloat).
 * @param {ClipVertex[]} polygon
 * @param {number} vertex
 * @param {number} c
 * @param {string} words
 * @returns {{polygon: ClipVertex[], problem?: undefined} | {problem: Key, polygon?: undefined}}
 */
export function setCoordinate(polygon, vertex, c, words) {
  const read = readFloat(words);
  if (read.problem) return {problem: read.problem};
  const changed = copyOf(polygon);
  changed[vertex][c] = read.value;
  return {polygon: changed};
}
