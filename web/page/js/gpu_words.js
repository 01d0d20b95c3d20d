// The words of the chapter on what graphics processors do: the planes a strategy clipped a
// triangle against, named alike in the chapter's table and in its question's reason. Pure
// functions of their arguments (and of the language they are said in).

import {text} from './i18n.js';
import {PLANES} from './planes.js';

/** @typedef {import('./i18n.js').Key} Key */

/**
 * The planes a strategy clipped a triangle against, as a list in words: "the guard band's left side
 * and the near plane". For the guard band, planes 0 to 3 are its sides.
 * @param {import('./program.js').Strategy} strategy @param {number[]} planes 0 to 5, in the clipper's order
 * @returns {string}
 */
export function strategyPlanes(strategy, planes) {
  const names = planes.map(p => text(/** @type {Key} */ (strategy === 'guard-band' && p < 4 ? `gpu.side.${PLANES[p].name}` : `gpu.plane.${PLANES[p].name}`)));
  if (names.length < 2) return names.join('');
  return text('gpu.list', {first: names.slice(0, -1).join(', '), last: names[names.length - 1]});
}
