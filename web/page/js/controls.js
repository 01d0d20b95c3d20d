// A button for each of the program's keys, full screen, and the words that stand for the picture.
//
// Conventions
//   - The buttons reach the program as its keys do, through its keyboard callback with the key's
//     own code: the program cannot tell a button from its key.
//   - A button pressed with a pointer gives the focus back, so that the next space is the
//     program's; pressed from the keyboard it keeps the focus.
//   - The pause button's pressed state and the picture's words follow the program's state, however
//     it changed (its key, its button, a link).
//   - In full screen, Esc is the browser's: it leaves full screen, and does not quit.

import {KEY_BACKSLASH, KEY_ESCAPE, KEY_SPACE} from './keys.js';
import {text} from './i18n.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./status.js').StatusLine} StatusLine */


/**
 * @typedef {object} ControlElements
 * @property {HTMLElement} stage  what full screen shows
 * @property {HTMLElement} description  the words for the picture
 * @property {HTMLButtonElement} view
 * @property {HTMLButtonElement} pause
 * @property {HTMLButtonElement} fullscreen
 * @property {HTMLButtonElement} quit
 */

/**
 * Calls action on a click; a click from a pointer (not from the keyboard, whose detail is 0)
 * leaves no focus behind.
 * @param {HTMLButtonElement} button
 * @param {() => void} action
 * @returns {() => void} what removes the listener
 */
export function onPress(button, action) {
  const listener = (/** @type {MouseEvent} */ event) => {
    action();
    if (event.detail > 0) button.blur();
  };
  button.addEventListener('click', listener);
  return () => button.removeEventListener('click', listener);
}

/** @returns {Element | null} */
function fullscreenElement() {
  const d = /** @type {Document & {webkitFullscreenElement?: Element}} */ (document);
  return d.fullscreenElement || d.webkitFullscreenElement || null;
}

export class ProgramControls {
  /**
   * @param {ControlElements} elements
   * @param {Program} program
   * @param {PageStore} store
   * @param {StatusLine} status
   */
  constructor(elements, program, store, status) {
    this.elements = elements;
    this.status = status;
    const e = elements;
    /** @type {(() => void)[]} */
    this.stops = [
      onPress(e.view, () => program.pressKey(KEY_SPACE)),
      onPress(e.pause, () => program.pressKey(KEY_BACKSLASH)),
      onPress(e.quit, () => program.pressKey(KEY_ESCAPE)),
    ];
    const d = /** @type {Document & {webkitFullscreenEnabled?: boolean}} */ (document);
    if (d.fullscreenEnabled || d.webkitFullscreenEnabled) {
      const follow = () => this.followFullscreen();
      this.stops.push(onPress(e.fullscreen, () => this.toggleFullscreen()));
      for (const type of ['fullscreenchange', 'webkitfullscreenchange']) {
        document.addEventListener(type, follow);
        this.stops.push(() => document.removeEventListener(type, follow));
      }
      follow();
    } else {
      e.fullscreen.hidden = true;
    }
    // Seen first, before the program's listener: in full screen, Esc only leaves it.
    const escape = (/** @type {KeyboardEvent} */ event) => {
      if (event.key === 'Escape' && fullscreenElement()) event.stopImmediatePropagation();
    };
    window.addEventListener('keydown', escape, true);
    this.stops.push(() => window.removeEventListener('keydown', escape, true));
    this.stops.push(store.watch(['clipSpace', 'paused', 'ended', 'language'], state => {
      this.follow(state);
      if (d.fullscreenEnabled || d.webkitFullscreenEnabled) this.followFullscreen();
    }));
  }

  /** @param {PageState} state */
  follow(state) {
    const e = this.elements;
    e.description.textContent = text(state.clipSpace ? 'canvas.clip' : 'canvas.world');
    e.pause.setAttribute('aria-pressed', String(state.paused));
    for (const button of [e.view, e.pause, e.quit]) button.disabled = state.ended;
  }

  toggleFullscreen() {
    const stage = /** @type {HTMLElement & {webkitRequestFullscreen?: () => Promise<void> | void}} */ (this.elements.stage);
    const d = /** @type {Document & {webkitExitFullscreen?: () => void}} */ (document);
    if (fullscreenElement()) {
      if (d.exitFullscreen) d.exitFullscreen();
      else if (d.webkitExitFullscreen) d.webkitExitFullscreen();
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    const result = request ? request.call(stage) : undefined;
    if (result && result.catch) result.catch(() => this.status.say('status.noFullscreen'));
  }

  followFullscreen() {
    const on = fullscreenElement() === this.elements.stage, button = this.elements.fullscreen;
    button.setAttribute('aria-pressed', String(on));
    button.textContent = text(on ? 'button.leaveFullscreen' : 'button.fullscreen');
  }

  dispose() { this.stops.forEach(stop => stop()); }
}
