// The sentences the page says about what it shows, chosen from what the program computed. Pure
// functions of their arguments, so that they are tested without a browser.

/** @typedef {import('./program.js').DivideFirst} DivideFirst */
/** @typedef {{kind: 'no-point' | 'behind' | 'agree', text: string}} Sentence */

/** @param {number} mask a bit per corner @returns {number} how many bits are set */
function corners(mask) {
  let n = 0;
  for (let i = 0; i < 4; ++i) n += (mask >> i) & 1;
  return n;
}

/**
 * "A corner has" for one, "Two corners have" for more.
 * @param {number} n @param {string} one @param {string} many
 */
function counted(n, one, many) { return n === 1 ? one : ['No', 'One', 'Two', 'Three', 'Four'][n] + many; }

/**
 * What dividing by w first does to the frame's corners, one sentence per kind of corner.
 * @param {DivideFirst} result
 * @returns {Sentence[]}
 */
export function divideFirstSentences(result) {
  /** @type {Sentence[]} */
  const said = [];
  const zero = corners(result.noPoint), behind = corners(result.behind);
  if (zero) {
    said.push({kind: 'no-point', text: `${counted(zero, 'A corner has', ' corners have')} w = 0: dividing by it gives no` +
               ` point at all, so dividing first leaves ${zero === 1 ? 'that corner' : 'them'} out.`});
  }
  if (behind) {
    said.push({kind: 'behind', text: `${counted(behind, 'A corner is', ' corners are')} behind the eye (w < 0):` +
               ` dividing by w sends ${behind === 1 ? 'it' : 'them'} to the opposite side, so ` +
               (result.differs ? 'the polygon clipped after the division (dashed) is not the part of the square in view (blue).'
                               : 'the polygon clipped after the division only happens, here, to come out the same.')});
  }
  if (!zero && !behind) {
    said.push({kind: 'agree', text: 'Every corner is in front of the eye (w > 0), so dividing first draws the same polygon, to rounding.'});
  }
  return said;
}
