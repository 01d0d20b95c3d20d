// Links to a moment: writing the part of the page's address after '#', and reading it back.
// Pure functions of their arguments, so that they are tested without a browser.
//
// Conventions
//   - A moment is a frame, a view and the camera's two angles. Its fragment is
//     frame=N&view=world|clip&pitch=P&yaw=Y, the angles in degrees as the program stores them
//     (single-precision floats), written with the fewest digits that read back to the same float.
//     Keys left out take the start's values.
//   - Reading never throws: each part that is not understood is named in one short phrase.

/**
 * @typedef {object} Moment
 * @property {number} frame
 * @property {boolean} clipSpace
 * @property {number} pitch
 * @property {number} yaw
 */

/**
 * @typedef {{moment: Moment, problems?: undefined} | {problems: string[], moment?: undefined}} Reading
 *   a fragment read: the moment when every part is understood, else what was not
 */

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * The fewest decimal digits that read back to the same single-precision float.
 * @param {number} value a float
 * @returns {string}
 */
export function floatText(value) {
  if (Object.is(value, -0)) return '-0';
  for (let digits = 1; digits <= 9; ++digits) {
    const text = String(Number(value.toPrecision(digits)));
    if (Math.fround(Number(text)) === value) return text;
  }
  return String(value);
}

/** @param {Moment} moment @returns {string} the fragment naming it, without '#' */
export function momentText(moment) {
  return `frame=${moment.frame}&view=${moment.clipSpace ? 'clip' : 'world'}` +
         `&pitch=${floatText(moment.pitch)}&yaw=${floatText(moment.yaw)}`;
}

/**
 * Reads a fragment (with or without its '#'). null when there is none.
 * @param {string} hash
 * @param {number} lastFrame the largest frame a link may name
 * @returns {Reading | null}
 */
export function parseFragment(hash, lastFrame) {
  const text = hash.charAt(0) === '#' ? hash.slice(1) : hash;
  if (!text) return null;
  /** @type {Moment} */
  const moment = {frame: 0, clipSpace: false, pitch: 0, yaw: 0};
  /** @type {string[]} */
  const problems = [];
  const seen = new Set();
  for (const part of text.split('&')) {
    const equals = part.indexOf('=');
    let key, value;
    try {
      key = decodeURIComponent(equals < 0 ? part : part.slice(0, equals));
      value = equals < 0 ? null : decodeURIComponent(part.slice(equals + 1));
    } catch (e) {
      problems.push(`"${part}" is not readable`);
      continue;
    }
    if (seen.has(key)) {
      problems.push(`${key} is given twice`);
      continue;
    }
    seen.add(key);
    if (key === 'frame') {
      const n = /^\d+$/.test(value || '') ? Number(value) : NaN;
      if (n >= 0 && n <= lastFrame) moment.frame = n;
      else problems.push(`frame=${value} is not a frame from 0 to ${lastFrame}`);
    } else if (key === 'view') {
      if (value === 'world' || value === 'clip') moment.clipSpace = value === 'clip';
      else problems.push(`view=${value} is neither world nor clip`);
    } else if (key === 'pitch' || key === 'yaw') {
      const degrees = NUMBER.test(value || '') ? Math.fround(Number(value)) : NaN;
      if (isFinite(degrees)) moment[key] = degrees;
      else problems.push(`${key}=${value} is not a number of degrees`);
    } else {
      problems.push(`"${key}" is not part of a moment`);
    }
  }
  return problems.length ? {problems} : {moment};
}
