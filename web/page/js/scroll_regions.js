// The page's scrolling regions (its wide tables, each in a .scroll box): a box whose table is wider
// than the room it has becomes a labelled region that takes the focus, so that a keyboard user can
// reach it and scroll it with the arrow keys; a box whose table fits stays out of the way (no tab
// stop, no landmark).
//
// Conventions
//   - A region is named by its table's caption, or by the key of the language tables in its
//     data-region attribute where the table has none.

import {text} from './i18n.js';

/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */

export class ScrollRegions {
  /**
   * @param {HTMLElement[]} boxes  the .scroll boxes
   * @param {PageStore} store
   */
  constructor(boxes, store) {
    this.boxes = boxes;
    this.resizes = new ResizeObserver(entries => {
      for (const box of new Set(entries.map(e => /** @type {HTMLElement} */ (e.target.closest('.scroll'))))) if (box) this.follow(box);
    });
    for (const box of boxes) {
      this.resizes.observe(box);
      if (box.firstElementChild) this.resizes.observe(box.firstElementChild);
    }
    // A new language renames the regions, and may widen their tables. (Not as the page starts: the
    // observer looks at each box once the page is laid out, and a look now would lay it out early.)
    let first = true;
    this.stopWatching = store.watch(['language'], () => {
      if (!first) boxes.forEach(box => this.follow(box));
      first = false;
    });
  }

  /** @param {HTMLElement} box */
  follow(box) {
    const overflows = box.scrollWidth > box.clientWidth + 1;
    if (overflows === box.hasAttribute('tabindex')) {
      if (overflows) box.setAttribute('aria-label', this.name(box));
      return;
    }
    if (overflows) {
      box.tabIndex = 0;
      box.setAttribute('role', 'region');
      box.setAttribute('aria-label', this.name(box));
    } else {
      for (const name of ['tabindex', 'role', 'aria-label']) box.removeAttribute(name);
    }
  }

  /** @param {HTMLElement} box @returns {string} */
  name(box) {
    const key = box.getAttribute('data-region'), caption = box.querySelector('caption');
    return key ? text(/** @type {Key} */ (key)) : caption ? (caption.textContent || '').trim() : '';
  }

  dispose() {
    this.resizes.disconnect();
    this.stopWatching();
    this.boxes.forEach(box => { for (const name of ['tabindex', 'role', 'aria-label']) box.removeAttribute(name); });
  }
}
