// A figure of the page embedded in a teacher's own page: #embed=<kind> (with a moment, as any
// link has one) shows one thing alone, sized to its frame, with no header, chapter list or other
// figures; "Copy embed code" gives the <iframe> for what is on the screen, with its link and the
// line that credits the lesson.
//
// Conventions
//   - What each kind shows is the page's style's business (body[data-embed=...] in page.html);
//     this module sets the kind and writes the code.
//   - An embedded page never touches its host: it neither navigates nor scrolls it (reveal.js),
//     and keeps nothing where its frame refuses storage (words.js keep/kept).

import {text} from './i18n.js';
import {attribution, pageSource} from './licence.js';
import {EMBED_KINDS, momentText} from './links.js';

/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./links.js').Moment} Moment */
/** @typedef {import('./i18n.js').Key} Key */

/**
 * The kinds of embed (links.js EMBED_KINDS), each with the frame's size (CSS pixels) it is drawn for:
 *   program   the program's canvas with its buttons
 *   pass      one pass opened large: its diagram, named by its plane
 *   stepper   a pass stepped edge by edge, at its edge
 *   corner    the canvas with a corner followed through every matrix
 *   figure    a chapter's figures (with chapter=...)
 *   question  a chapter's question, and its figures once it is answered
 */
export const EMBED_SIZES = {
  program: [460, 680], pass: [400, 560], stepper: [780, 700], corner: [860, 760], figure: [980, 760], question: [980, 820],
};
if (EMBED_KINDS.join() !== Object.keys(EMBED_SIZES).join()) throw new Error('every kind of embed needs its size');

/**
 * What is on the screen, as the kind of embed that shows it: a question open, a pass stepped, a
 * corner followed, a chapter's figures, or else the program.
 * @param {PageState} state
 * @returns {keyof typeof EMBED_SIZES}
 */
export function embedKindOf(state) {
  if (state.question) return 'question';
  if (state.pass !== null) return 'stepper';
  if (state.corner !== null) return 'corner';
  if (state.chapter) return 'figure';
  return 'program';
}

/** @param {string} words @returns {string} the words, safe in an attribute's quotes */
const attributeText = words => words.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

/**
 * The code that embeds a moment of the page in another: the <iframe>, the link, and the line that
 * credits the lesson.
 * @param {keyof typeof EMBED_SIZES} kind @param {Moment} moment @param {string} source the page's address
 * @returns {string}
 */
export function embedCode(kind, moment, source) {
  const place = {...moment, embed: null};
  const src = `${source}#embed=${kind}&${momentText(place)}`, [width, height] = EMBED_SIZES[kind];
  const title = text(/** @type {Key} */ (`embed.title.${kind}`));
  return `<iframe src="${attributeText(src)}" title="${attributeText(title)}" width="${width}" height="${height}" ` +
         `style="border: 0" sandbox="allow-scripts" loading="lazy"></iframe>\n` +
         `<p><a href="${attributeText(`${source}#${momentText(place)}`)}">${attributeText(title)}</a>. ${attributeText(attribution(source))}.</p>`;
}

export class EmbedView {
  /**
   * @param {{copy: HTMLButtonElement, code: HTMLTextAreaElement}} elements
   * @param {PageStore} store
   * @param {(state: PageState) => Moment} momentOf  the moment on the screen
   */
  constructor(elements, store, momentOf) {
    this.elements = elements;
    this.store = store;
    this.momentOf = momentOf;
    this.onCopy = () => this.copy();
    elements.copy.addEventListener('click', this.onCopy);
    this.stopWatching = store.watch(['embed'], state => {
      const body = document.body;
      if (state.embed) body.setAttribute('data-embed', state.embed);
      else body.removeAttribute('data-embed');
    });
  }

  /** The code for what is on the screen, shown to copy, and copied where the browser allows. */
  copy() {
    const state = this.store.state, code = embedCode(embedKindOf(state), this.momentOf(state), pageSource());
    const field = this.elements.code;
    field.hidden = false;
    field.value = code;
    field.select();
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(code).catch(() => {});
  }

  dispose() {
    this.stopWatching();
    this.elements.copy.removeEventListener('click', this.onCopy);
  }
}
