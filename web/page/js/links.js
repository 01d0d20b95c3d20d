// Links to a moment: writing the part of the page's address after '#', and reading it back.
// Pure functions of their arguments (and of the language the phrases are said in), so that they
// are tested without a browser.
//
// Conventions
//   - A moment is a frame, a view and the camera's two angles, and what the page has open there:
//     a pass and the edge stepped to, and a corner followed. Its fragment is
//     [chapter=ID&]frame=N&view=world|clip&pitch=P&yaw=Y[&pass=left&edge=E][&corner=C]
//     [&polygon=x,y,z,w;...], or chapter=ID&question=KIND.SEED for a question (which names its own
//     moment), or practice for the next question practice brings back; the angles in degrees as
//     the program stores them (single-precision floats), written with the fewest digits that read
//     back to the same float, and numbers always as plain digits, whatever the page's language.
//     Keys left out take the start's values: no pass open, no corner followed, the square.
//   - Reading never throws: each part that is not understood is named in one short phrase.
//   - An edge number is checked here only as a number; whether the pass has that edge is known
//     only at the frame.

/**
 * @typedef {object} Moment
 * @property {number} frame
 * @property {boolean} clipSpace
 * @property {number} pitch
 * @property {number} yaw
 * @property {number | null} pass  the pass open, 0 to 5 in the clipper's order
 * @property {number | null} edge  the edge stepped to in it
 * @property {number | null} corner  the corner followed, 0 to 3
 * @property {import('./polygon.js').ClipVertex[] | null} polygon  the learner's own polygon, shown
 *   instead of the square
 * @property {string | null} chapter  the lesson's chapter read, by its id
 * @property {string | null} question  the question open in the chapter, "kind.seed"
 * @property {string | null} [embed]  the kind of embed (embed.js) the page is to be
 * @property {string | null} [code]  a learner's code, compressed (code_link.js), for the chapter
 *   that takes it
 */

/**
 * @typedef {{moment: Moment, given: string[], dropped: string[], practice: boolean, problems?: undefined} |
 *           {problems: string[], moment?: undefined}} Reading
 *   a fragment read: the moment, the keys the fragment gave, what of it was dropped (a question that
 *   is none: the chapter is read without it), and whether it asks for practice, when the rest is
 *   understood; else what was not
 */

import {chapterIndex} from './chapters.js';
import {floatText} from './floats.js';
import {text as say} from './i18n.js';
import {PLANES} from './planes.js';
import {polygonText, readPolygon} from './polygon.js';
import {QUESTION_KINDS, readQuestionId} from './questions.js';

export {floatText};

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const MOST_EDGES = 143;  // the most edges a pass can have (a pass's room, less one)
const CODE_CHAPTER = 'write';  // the chapter that takes a learner's code
// The kinds of embed (embed.js says what each shows).
export const EMBED_KINDS = ['program', 'pass', 'stepper', 'corner', 'figure', 'question'];

/** @param {Moment} moment @returns {string} the fragment naming it, without '#' */
export function momentText(moment) {
  const embed = moment.embed ? `embed=${moment.embed}&` : '';
  if (moment.question) return `${embed}chapter=${moment.chapter}&question=${moment.question}`;
  return embed + placeText(moment);
}

/** @param {Moment} moment @returns {string} the moment's place, without embed or question */
/** @param {Moment} moment @returns {string} the moment's place: its chapter, frame, view and what is open */
function placeText(moment) {
  let fragment = (moment.chapter ? `chapter=${moment.chapter}&` : '') +
                 `frame=${moment.frame}&view=${moment.clipSpace ? 'clip' : 'world'}` +
                 `&pitch=${floatText(moment.pitch)}&yaw=${floatText(moment.yaw)}`;
  if (moment.pass !== null) fragment += `&pass=${PLANES[moment.pass].name}&edge=${moment.edge || 0}`;
  if (moment.corner !== null) fragment += `&corner=${moment.corner}`;
  if (moment.polygon) fragment += `&polygon=${polygonText(moment.polygon)}`;
  return fragment;
}

/** @returns {Moment} the start's moment: frame 0, the world view, no pass, no corner */
export function startMoment() {
  return {frame: 0, clipSpace: false, pitch: 0, yaw: 0, pass: null, edge: null, corner: null, polygon: null, chapter: null,
          question: null};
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
  const moment = startMoment();
  /** @type {string[]} */
  const problems = [], dropped = [];
  const seen = new Set();
  let practice = false;
  for (const part of text.split('&')) {
    const equals = part.indexOf('=');
    let key, value;
    try {
      key = decodeURIComponent(equals < 0 ? part : part.slice(0, equals));
      value = equals < 0 ? null : decodeURIComponent(part.slice(equals + 1));
    } catch (e) {
      problems.push(say('problem.unreadable', {part}));
      continue;
    }
    if (seen.has(key)) {
      problems.push(say('problem.twice', {key}));
      continue;
    }
    seen.add(key);
    const whole = /^\d+$/.test(value || '') ? Number(value) : NaN;
    if (key === 'frame') {
      if (whole >= 0 && whole <= lastFrame) moment.frame = whole;
      else problems.push(say('problem.frame', {value: String(value), last: lastFrame}));
    } else if (key === 'view') {
      if (value === 'world' || value === 'clip') moment.clipSpace = value === 'clip';
      else problems.push(say('problem.view', {value: String(value)}));
    } else if (key === 'pitch' || key === 'yaw') {
      const degrees = NUMBER.test(value || '') ? Math.fround(Number(value)) : NaN;
      if (isFinite(degrees)) moment[key] = degrees;
      else problems.push(say('problem.angle', {key, value: String(value)}));
    } else if (key === 'pass') {
      const pass = PLANES.findIndex(p => p.name === value);
      if (pass >= 0) moment.pass = pass;
      else problems.push(say('problem.pass', {value: String(value)}));
    } else if (key === 'edge') {
      if (whole <= MOST_EDGES) moment.edge = whole;
      else problems.push(say('problem.edge', {value: String(value)}));
    } else if (key === 'corner') {
      if (whole <= 3) moment.corner = whole;
      else problems.push(say('problem.corner', {value: String(value)}));
    } else if (key === 'chapter') {
      if (value && chapterIndex(value) >= 0) moment.chapter = value;
      else problems.push(say('problem.chapter', {value: String(value)}));
    } else if (key === 'question') {
      const asked = readQuestionId(value || '');
      if (asked) moment.question = `${QUESTION_KINDS[asked.kind].id}.${asked.seed}`;
      else dropped.push(say('problem.question', {value: String(value)}));
    } else if (key === 'embed') {
      if (value && EMBED_KINDS.includes(value)) moment.embed = value;
      else problems.push(say('problem.embed', {value: String(value)}));
    } else if (key === 'code') {
      if (value && /^[A-Za-z0-9_-]{1,40000}$/.test(value)) moment.code = value;
      else dropped.push(say('code.linkUnreadable'));
    } else if (key === 'practice' && value === null) {
      practice = true;
    } else if (key === 'polygon') {
      const read = readPolygon(value || '');
      if (read.vertices) moment.polygon = read.vertices;
      else problems.push(say(read.problem, read.values));
    } else {
      problems.push(say('problem.unknown', {key}));
    }
  }
  if (moment.edge !== null && moment.pass === null) {
    problems.push(say('problem.edgeAlone'));
    moment.edge = null;
  }
  if (moment.pass !== null && moment.edge === null) moment.edge = 0;
  // A question belongs to a chapter: without one it is its kind's; with another it is dropped.
  const asked = moment.question ? readQuestionId(moment.question) : null;
  if (asked) {
    const chapter = QUESTION_KINDS[asked.kind].chapter;
    if (!moment.chapter) moment.chapter = chapter;
    if (moment.chapter !== chapter) {
      dropped.push(say('problem.questionChapter', {value: String(moment.question), chapter: String(moment.chapter)}));
      moment.question = null;
    }
  }
  // Code belongs to the chapter that takes it.
  if (moment.code) {
    if (!moment.chapter) moment.chapter = CODE_CHAPTER;
    if (moment.chapter !== CODE_CHAPTER) {
      dropped.push(say('code.linkUnreadable'));
      moment.code = null;
    }
  }
  return problems.length ? {problems} : {moment, given: [...seen], dropped, practice};
}
