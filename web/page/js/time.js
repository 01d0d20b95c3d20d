// Time on the page: which frame is on the canvas, one frame back and one on, going to any frame,
// and the next frame where dividing first is wrong. The frames are the program's own: the scene
// is put at a frame by replaying its animation step (orlavaneGoToFrame), and the pause goes
// through the program's own key.
//
// Conventions
//   - A frame number counts the animation steps since the start; frame 0 is the compiled-in start.
//   - Time is the learner's to move only while the program is paused.
//   - A long jump beyond the snapshots kept so far goes in slices, one per task, saying how far it
//     has come, so that the page keeps answering; a resume meanwhile abandons it.

import {KEY_BACKSLASH} from './keys.js';
import {count} from './i18n.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./status.js').StatusLine} StatusLine */

const STEPS_PER_SLICE = 250000;  // animation steps replayed per task on a long jump
export const SEARCH_LIMIT = 100000;  // frames looked through for the next where dividing first is wrong

/**
 * @typedef {object} TimeElements
 * @property {HTMLOutputElement} frameNumber
 * @property {HTMLButtonElement} back
 * @property {HTMLButtonElement} on
 * @property {HTMLFormElement} goForm
 * @property {HTMLInputElement} goField
 * @property {HTMLButtonElement} goButton
 * @property {HTMLButtonElement} nextDifference
 * @property {HTMLElement} hint
 */

export class TimeControls {
  /**
   * @param {TimeElements} elements
   * @param {Program} program
   * @param {PageStore} store
   * @param {StatusLine} status
   */
  constructor(elements, program, store, status) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.status = status;
    /** @type {object | null} the long jump under way, if any */
    this.jump = null;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [elements.back, 'click', () => this.step(-1)],
      [elements.on, 'click', () => this.step(1)],
      [elements.goForm, 'submit', event => this.goToTyped(event)],
      [elements.nextDifference, 'click', () => this.nextDifference()],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'frame', 'lastFrame', 'paused', 'jumping', 'ended', 'polygon', 'language'], state => this.follow(state));
  }

  /** @param {PageState} state */
  follow(state) {
    const e = this.elements, idle = state.paused && !state.jumping && !state.ended;
    // (Not before the first frame: the first number written in a language loads what it needs.)
    if (state.started) e.frameNumber.textContent = count(state.frame);
    e.goField.max = String(state.lastFrame);
    e.back.disabled = !idle || state.frame <= 0;
    e.on.disabled = !idle || state.frame >= state.lastFrame;
    e.goField.disabled = e.goButton.disabled = !idle;
    // The square's frames are searched: not while the figures show the learner's own polygon.
    e.nextDifference.disabled = !idle || !!state.polygon;
    e.hint.hidden = state.paused;
    if (state.ended) this.jump = null;
  }

  /** Whether the learner may move time now: the program runs its frame loop, paused. */
  idle() { return this.program.running() && !this.program.view().animating; }

  /** Resumes the program through its key, if it is paused. */
  resume() {
    if (!this.program.view().animating) this.program.pressKey(KEY_BACKSLASH);
  }

  /** Pauses the program through its key, if it runs. */
  ensurePaused() {
    if (this.program.view().animating) this.program.pressKey(KEY_BACKSLASH);
  }

  /**
   * Puts the scene at frame n; then() runs once it is there.
   * @param {number} n
   * @param {() => void} [then]
   */
  goTo(n, then) {
    const token = {};
    this.jump = token;
    this.store.set({jumping: true});
    const slice = () => {
      if (this.jump !== token || !this.program.running()) return;
      if (this.program.view().animating) {  // resumed meanwhile: the learner has taken time back
        this.finishJump();
        return;
      }
      const here = this.program.frame();
      const start = Math.max(this.program.farthestKept(), here <= n ? here : 0);
      const to = n - start > STEPS_PER_SLICE ? start + STEPS_PER_SLICE : n;
      this.program.goToFrame(to);
      if (to < n) {
        this.status.say('status.going', {frame: count(n), percent: count(Math.floor(100 * to / n))});
        setTimeout(slice, 0);
        return;
      }
      this.finishJump();
      if (then) then();
    };
    slice();
  }

  finishJump() {
    this.jump = null;
    this.store.set({jumping: false});
  }

  /** @param {number} by */
  step(by) {
    if (!this.idle()) return;
    const n = this.program.frame() + by;
    if (n >= 0 && n <= this.store.state.lastFrame) this.goTo(n);
  }

  /** @param {Event} event */
  goToTyped(event) {
    event.preventDefault();
    if (!this.idle()) return;
    const typed = this.elements.goField.value.trim(), last = this.store.state.lastFrame;
    const n = /^\d+$/.test(typed) ? Number(typed) : NaN;
    if (!(n >= 0 && n <= last)) {
      this.status.say('status.framesRun', {last: count(last)});
      return;
    }
    this.goTo(n, () => this.status.say('status.frame', {frame: count(n)}));
  }

  nextDifference() {
    if (!this.idle()) return;
    const found = this.program.nextDifference(SEARCH_LIMIT);
    if (found < 0) this.status.say('status.noDifference', {limit: count(SEARCH_LIMIT)});
    else this.status.say('status.difference', {frame: count(found)});
  }

  dispose() {
    this.stopWatching();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
  }
}
