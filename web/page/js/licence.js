// The lesson's licence, and the line that credits it: the page's footer, the printed handout and
// the code to embed a figure all say it the same way.

import {text} from './i18n.js';

/** @returns {string} the page's own address, without a moment: where the lesson was found */
export function pageSource() { return location.href.split('#')[0]; }

/** @param {string} [source] @returns {string} the attribution line, in the language in use */
export function attribution(source = pageSource()) { return text('licence.attribution', {source}); }

/** @returns {string[]} the licence's words, then the line to credit the lesson with */
export function licenceWords() { return [text('licence.page'), text('licence.credit', {credit: attribution()})]; }
