// The page's words and numbers in the reader's language: one table per language (text/), each
// with every key; a sentence is a table's text with its {placeholders} filled in. Numbers are
// written in the language's way everywhere but in links.
//
// Conventions
//   - A key missing from the language in use falls back to English; the unit tests keep every
//     table whole, with the same placeholders as English.
//   - Values put into a sentence are already words: numbers are formatted by the caller, with
//     number() or count(), so that each number is written the way its place needs.

import {DE} from './text/de.js';
import {EN} from './text/en.js';

/** @typedef {keyof typeof EN} Key */

/** @type {Record<string, Partial<Record<Key, string>>>} */
export const TABLES = {en: EN, de: DE};

/**
 * The language to show: the reader's own choice when it is one the page has, else the first of the
 * browser's languages that the page has (de-AT is de), else English.
 * @param {string | null} chosen
 * @param {readonly string[]} preferred the browser's languages, most wanted first
 * @returns {string}
 */
export function chooseLanguage(chosen, preferred) {
  if (chosen && chosen in TABLES) return chosen;
  for (const code of preferred) {
    const base = String(code).toLowerCase().split('-')[0];
    if (base in TABLES) return base;
  }
  return 'en';
}

let current = 'en';

/** @returns {string} the language in use, as a BCP 47 code */
export function language() { return current; }

/** @param {string} code a language the page has a table for; others are ignored */
export function setLanguage(code) {
  if (code in TABLES) current = code;
}

/**
 * The text of a key in the language in use, with each {name} replaced by values[name].
 * @param {Key} key
 * @param {Record<string, string | number>} [values]
 * @returns {string}
 */
export function text(key, values) {
  const template = TABLES[current][key] ?? EN[key];
  if (!values) return template;
  return template.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

/** @type {Map<string, Intl.NumberFormat>} */
const formats = new Map();

/**
 * A number with a fixed count of decimals, in the language's way; a sign before positive numbers
 * too when `signed` (as a boundary value is shown: +0.4, -0.1, 0).
 * @param {number} value
 * @param {{digits?: number, signed?: boolean}} [options]
 */
export function number(value, {digits = 4, signed = false} = {}) {
  // A number too small for the decimals shown, but not 0, is written in scientific notation, so
  // that a boundary value of 1e-9 does not read as 0.
  const tiny = value !== 0 && Math.abs(value) < 0.5 * 10 ** -digits;
  const key = `${current}/${digits}/${signed}/${tiny}`;
  let format = formats.get(key);
  if (!format) {
    format = new Intl.NumberFormat(current, tiny
      ? {notation: 'scientific', maximumSignificantDigits: 3, signDisplay: signed ? 'exceptZero' : 'auto'}
      : {minimumFractionDigits: digits, maximumFractionDigits: digits, signDisplay: signed ? 'exceptZero' : 'auto'});
    formats.set(key, format);
  }
  return format.format(value);
}

/** A whole number, grouped in the language's way (16,777,216). @param {number} value */
export function count(value) { return number(value, {digits: 0}); }
