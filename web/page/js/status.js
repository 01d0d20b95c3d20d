// The page's one status line: what the program and the page last had to say, read out politely
// by a screen reader (the element is a live region of role status). What it says is kept as a key
// of the language tables with its values, so that it is said again in another language.

import {text} from './i18n.js';

/** @typedef {import('./i18n.js').Key} Key */

export class StatusLine {
  /** @param {HTMLElement} element */
  constructor(element) {
    this.element = element;
    /** @type {{key: Key, values?: Record<string, string | number>, ended: boolean} | null} */
    this.said = null;
  }

  /** @param {Key} key @param {Record<string, string | number>} [values] */
  say(key, values) {
    this.said = {key, values, ended: false};
    this.show();
  }

  /** Says that the program has ended, in the line's alarm colour. @param {Key} key @param {Record<string, string | number>} [values] */
  ended(key, values) {
    this.said = {key, values, ended: true};
    this.show();
  }

  /** Says the last thing again, in the language now in use. */
  show() {
    if (!this.said) return;
    this.element.classList.toggle('ended', this.said.ended);
    this.element.textContent = text(this.said.key, this.said.values);
  }
}
