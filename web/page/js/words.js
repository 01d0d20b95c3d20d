// The page's own words in the language it speaks: every element of the markup that says something
// names its key (data-text for its words, data-html for words with a little markup, data-label
// for its accessible name), and is filled from the language's table; the switch between the
// languages, kept across a reload; the page's language, title and description.
//
// Conventions
//   - The reader's choice of language is kept in localStorage (LANGUAGE_KEY); without one, the page
//     follows the browser's languages (i18n.js chooseLanguage).
//   - data-html takes words from the page's own tables only, never from a reader or a link.

import {chooseLanguage, setLanguage, text} from './i18n.js';
import {licenceWords} from './licence.js';

/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */

export const LANGUAGE_KEY = 'orlavane.language';

/** @param {string} key @returns {string | null} what localStorage keeps there, if it can be read */
export function kept(key) {
  try {
    return localStorage.getItem(key);
  } catch (e) {
    return null;  // storage refused (a private window, a sandboxed frame)
  }
}

/** @param {string} key @param {string} value */
export function keep(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch (e) {
    // Nothing kept: the page still works, it only forgets across a reload.
  }
}

export class PageWords {
  /**
   * @param {Document} doc
   * @param {HTMLSelectElement} choice  the switch between the languages
   * @param {PageStore} store
   */
  constructor(doc, choice, store) {
    this.doc = doc;
    this.choice = choice;
    this.onChoice = () => {
      keep(LANGUAGE_KEY, choice.value);
      store.set({language: choice.value});
    };
    choice.addEventListener('change', this.onChoice);
    const language = chooseLanguage(kept(LANGUAGE_KEY), navigator.languages || [navigator.language || 'en']);
    setLanguage(language);
    store.set({language});
    this.stopWatching = store.watch(['language', 'chapter'], (state, changed) => {
      if (changed.has('language')) this.apply(state.language);
      this.describe(state);
    });
  }

  /** Fills the markup's words in a language. @param {string} language */
  apply(language) {
    setLanguage(language);
    const doc = this.doc;
    doc.documentElement.lang = language;
    this.choice.value = language;
    for (const element of doc.querySelectorAll('[data-text]')) {
      element.textContent = text(/** @type {Key} */ (element.getAttribute('data-text')));
    }
    for (const element of doc.querySelectorAll('[data-html]')) {
      element.innerHTML = text(/** @type {Key} */ (element.getAttribute('data-html')));
    }
    for (const element of doc.querySelectorAll('[data-label]')) {
      element.setAttribute('aria-label', text(/** @type {Key} */ (element.getAttribute('data-label'))));
    }
    // The licence, and the line to credit the lesson with, at the foot of the page.
    const foot = doc.getElementById('licence');
    if (foot) foot.replaceChildren(...licenceWords().map(words => Object.assign(doc.createElement('p'), {textContent: words})));
  }

  /** The page's title and description: the chapter's in the lesson, the page's outside it. @param {PageState} state */
  describe(state) {
    const id = state.chapter;
    this.doc.title = id ? text('lesson.title', {title: text(/** @type {Key} */ (`chapter.${id}.title`))}) : 'Orlavane';
    const meta = this.doc.querySelector('meta[name="description"]');
    if (meta) meta.setAttribute('content', text(/** @type {Key} */ (id ? `chapter.${id}.description` : 'page.description')));
  }

  dispose() {
    this.stopWatching();
    this.choice.removeEventListener('change', this.onChoice);
  }
}
