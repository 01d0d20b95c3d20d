// The guided lesson: chapters read one at a time, each a short text beside the live figures it
// speaks of, the rest of the panel set aside. A chapter is reached by its link (#chapter=<id>),
// which sets the moment it speaks of unless the link names a moment of its own; from there the
// reader is free to play. The chapter list, next and previous are links too, so that the address
// always says where the reader is, and the back button goes back a chapter.
//
// Conventions
//   - Outside the lesson the page is the program's page as it is without it; a link at the top
//     leads into the lesson, or back to the chapter last read (kept in localStorage).
//   - A chapter's words are HTML from the page's own language tables.
//   - While a question of the chapter is open and not yet answered, the figures that would show its
//     answer are set aside too (questions.js names them).
//   - The chapter list says of each chapter with questions how many of its kinds were answered
//     right (practice.js keeps the record).

import {CHAPTERS, LESSON_ONLY, chapterIndex} from './chapters.js';
import {count, text} from './i18n.js';
import {QUESTION_KINDS, kindsOf, readQuestionId} from './questions.js';
import {focusInView} from './reveal.js';
import {keep, kept} from './words.js';

/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./chapters.js').Chapter} Chapter */

export const CHAPTER_KEY = 'orlavane.chapter';

/**
 * @typedef {object} LessonElements
 * @property {HTMLElement} root
 * @property {HTMLOListElement} list
 * @property {HTMLElement} title
 * @property {HTMLElement} text
 * @property {HTMLAnchorElement} previous
 * @property {HTMLAnchorElement} next
 * @property {HTMLAnchorElement} leave
 * @property {HTMLAnchorElement} entry  the way into the lesson, at the top of the page
 */

/** @param {string} field @param {string} id @returns {string} */
const chapterText = (field, id) => text(/** @type {Key} */ (`chapter.${id}.${field}`));

export class LessonView {
  /**
   * @param {LessonElements} elements
   * @param {PageStore} store
   * @param {import('./practice.js').Practice} practice
   */
  constructor(elements, store, practice) {
    this.elements = elements;
    this.store = store;
    this.practice = practice;
    this.shown = null;
    // Drawn with the program's first frame, not before: the first number written in a language
    // loads what it needs, and the first frame need not wait for it.
    this.stopWatching = store.watch(['started', 'chapter', 'language', 'question', 'questionShown', 'answered'], (state, changed) => {
      if (!state.started) return;
      this.render(state);
      // Reached from the lesson's own links: the reader's eye goes to the chapter's title.
      if (changed.has('chapter') && state.chapter && this.shown) focusInView(elements.title);
      this.shown = state.chapter;
      if (state.chapter) keep(CHAPTER_KEY, state.chapter);
    });
  }

  /** @param {PageState} state */
  render(state) {
    const e = this.elements, i = chapterIndex(state.chapter);
    const doc = e.root.ownerDocument;
    doc.body.toggleAttribute('data-lesson', i >= 0);
    e.root.hidden = i < 0;
    this.entry(i);
    // The figures the chapter speaks of, but those a question not yet answered keeps back; outside
    // the lesson, all.
    const asked = state.question && !state.questionShown ? readQuestionId(state.question) : null;
    const keptBack = asked ? QUESTION_KINDS[asked.kind].keeps : [];
    const figures = i >= 0 ? CHAPTERS[i].figures.filter(f => !keptBack.includes(f)) : null;
    for (const figure of doc.querySelectorAll('[data-figure]')) {
      const name = /** @type {any} */ (figure.getAttribute('data-figure'));
      figure.classList.toggle('set-aside', figures ? !figures.includes(name) : LESSON_ONLY.includes(name));
    }
    if (i < 0) return;
    const chapter = CHAPTERS[i];
    e.list.replaceChildren(...CHAPTERS.map((c, k) => {
      const item = doc.createElement('li'), link = doc.createElement('a');
      link.href = `#chapter=${c.id}`;
      link.textContent = chapterText('title', c.id);
      if (k === i) link.setAttribute('aria-current', 'page');
      item.appendChild(link);
      // How many of its kinds of question were answered right, once at least one was.
      const kinds = kindsOf(c.id), right = kinds.filter(kind => this.practice.rightOnce(kind.id)).length;
      if (right) {
        const mark = doc.createElement('span');
        mark.className = 'right-count';
        mark.textContent = text('lesson.rightCount', {right: count(right), total: count(kinds.length)});
        item.append(' ', mark);
      }
      return item;
    }));
    e.title.textContent = text('lesson.numbered', {number: count(i + 1), title: chapterText('title', chapter.id)});
    e.text.innerHTML = chapterText('text', chapter.id);
    const near = (/** @type {HTMLAnchorElement} */ link, /** @type {Chapter | undefined} */ to, /** @type {Key} */ key) => {
      link.hidden = !to;
      if (!to) return;
      link.href = `#chapter=${to.id}`;
      link.textContent = text(key, {title: chapterText('title', to.id)});
    };
    near(e.previous, CHAPTERS[i - 1], 'lesson.previous');
    near(e.next, CHAPTERS[i + 1], 'lesson.next');
  }

  /** The way into the lesson: at its start, or back to the chapter last read. @param {number} reading */
  entry(reading) {
    const link = this.elements.entry, last = chapterIndex(kept(CHAPTER_KEY));
    link.parentElement?.toggleAttribute('hidden', reading >= 0);
    if (last >= 0) {
      link.href = `#chapter=${CHAPTERS[last].id}`;
      link.textContent = text('lesson.continue', {number: count(last + 1), title: chapterText('title', CHAPTERS[last].id)});
    } else {
      link.href = `#chapter=${CHAPTERS[0].id}`;
      link.textContent = text('lesson.start', {count: count(CHAPTERS.length)});
    }
  }

  dispose() { this.stopWatching(); }
}
