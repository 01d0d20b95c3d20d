// A learner's code in a link: compressed (deflate, by the browser's own CompressionStream) and
// written in base64url, so that it fits an address; read back, or named as what it is not.
//
// Conventions
//   - At most MOST_CODE characters of code go into a link, and a link's text may be at most
//     MOST_LINK characters; anything longer, or not base64url, or not deflate of UTF-8, is refused
//     with the key of the words that say why.

/** @typedef {import('./i18n.js').Key} Key */

export const MOST_CODE = 20000;
export const MOST_LINK = 40000;

/** @param {Uint8Array} bytes @returns {string} */
function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** @param {string} text @returns {Uint8Array} */
function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, c => c.charCodeAt(0));
}

/**
 * The bytes through a (de)compression stream, at most `most` of them: a link that inflates to more
 * is stopped there, however little it is itself.
 * @param {Uint8Array} bytes @param {CompressionStream | DecompressionStream} stream @param {number} most
 * @returns {Promise<Uint8Array | null>} null for more than `most`
 */
async function through(bytes, stream, most) {
  const reader = new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (bytes)]).stream().pipeThrough(stream).getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    length += value.length;
    if (length > most) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const all = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

/**
 * The code as a link writes it; a problem when it is too long to go into one.
 * @param {string} code
 * @returns {Promise<{text: string, problem?: undefined} | {problem: Key, text?: undefined}>}
 */
export async function codeText(code) {
  if (code.length > MOST_CODE) return {problem: 'code.linkTooLong'};
  const bytes = new TextEncoder().encode(code);
  return {text: toBase64Url(/** @type {Uint8Array} */ (await through(bytes, new CompressionStream('deflate-raw'), 2 * bytes.length + 64)))};
}

/**
 * A link's code read back: {code}, or {problem} naming why it is none.
 * @param {string} text
 * @returns {Promise<{code: string, problem?: undefined} | {problem: Key, code?: undefined}>}
 */
export async function readCodeText(text) {
  if (text.length > MOST_LINK || !/^[A-Za-z0-9_-]+$/.test(text)) return {problem: 'code.linkUnreadable'};
  try {
    // A stream that is not deflate, or not UTF-8, throws; code past the most, in bytes, is too long.
    const bytes = await through(fromBase64Url(text), new DecompressionStream('deflate-raw'), 4 * MOST_CODE);
    if (!bytes) return {problem: 'code.linkTooLong'};
    const code = new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    return code.length > MOST_CODE ? {problem: 'code.linkTooLong'} : {code};
  } catch (e) {
    return {problem: 'code.linkUnreadable'};
  }
}
