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
