// The page's address and the moment on the screen: while paused the address names the moment
// (links.js writes it), "Copy link" copies it, and a link opened, or a fragment typed into the
// address of the open page, shows its moment, paused, or says in one line what it did not use.
//
// Conventions
//   - The address is written only when the moment changes: rewriting it on every frame would
//     cancel a pending click on a '#' link. While the program runs it has no fragment, and during
//     a long jump it is left alone (its frames are on the way).
//   - A moment is shown with the program's own keys for the pause and the view, the frame by
//     replay, and the camera's angles as the link writes them.

import {KEY_SPACE} from './keys.js';
import {CHAPTERS, chapterIndex} from './chapters.js';
import {momentText, parseFragment, startMoment} from './links.js';
import {planeName} from './sentences.js';
import {count, text} from './i18n.js';

/** @typedef {import('./links.js').Moment} Moment */

const WRITE_GAP = 200;  // milliseconds between two writes of the address
/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./status.js').StatusLine} StatusLine */
/** @typedef {import('./time.js').TimeControls} TimeControls */

export class MomentAddress {
  /**
   * @param {{copy: HTMLButtonElement, note: HTMLElement}} elements
   * @param {Program} program
   * @param {PageStore} store
   * @param {StatusLine} status
   * @param {TimeControls} time
   * @param {(polygon: import('./polygon.js').ClipVertex[] | null) => void} showPolygon  the learner's
   *   polygon a link names, or the square when it names none
   */
  constructor(elements, program, store, status, time, showPolygon) {
    this.showPolygon = showPolygon;
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.status = status;
    this.time = time;
    /** @type {Moment | null} a moment to show once the program's frame loop runs */
    this.pending = null;
    this.written = -Infinity;  // when the address was last written
    this.waiting = 0;          // a write put off
    this.onCopy = () => this.copyLink();
    // The fragment the address was given, from the event: by the time it is handled, a write of
    // the page's own put off from before (follow) may already have replaced it.
    this.onHashChange = (/** @type {HashChangeEvent} */ event) => {
      clearTimeout(this.waiting);
      this.waiting = 0;
      this.take(new URL(event.newURL).hash);
    };
    elements.copy.addEventListener('click', this.onCopy);
    window.addEventListener('hashchange', this.onHashChange);
    this.stopWatching = [
      store.watch(['started'], state => { if (state.started) this.take(location.hash); }),
      store.watch(['frame', 'clipSpace', 'pitch', 'yaw', 'paused', 'jumping', 'pass', 'edge', 'corner', 'polygon', 'chapter'],
                  state => this.follow(state)),
      store.watch(['ended'], state => { if (state.ended) elements.copy.disabled = true; }),
    ];
  }

  /** @param {PageState} state @returns {Moment} */
  static momentOf(state) {
    return {frame: state.frame, clipSpace: state.clipSpace, pitch: state.pitch, yaw: state.yaw,
            pass: state.pass, edge: state.pass === null ? null : state.edge,
            corner: state.polygon ? null : state.corner, polygon: state.polygon, chapter: state.chapter};
  }

  /** @param {Moment} moment */
  static linkTo(moment) { return location.href.split('#')[0] + '#' + momentText(moment); }

  /**
   * Writes the moment into the address when it has changed; while it changes fast (a vertex
   * dragged) at most every WRITE_GAP milliseconds, the last moment written in the end.
   * @param {PageState} state
   */
  follow(state) {
    if (!state.started || state.jumping || !history.replaceState) return;
    // While running, no moment: only the chapter read, if any.
    const wanted = state.paused ? '#' + momentText(MomentAddress.momentOf(state)) : state.chapter ? `#chapter=${state.chapter}` : '';
    const since = performance.now() - this.written;
    if (this.waiting) clearTimeout(this.waiting);
    this.waiting = 0;
    if (since < WRITE_GAP) {
      this.waiting = setTimeout(() => this.follow(this.store.state), WRITE_GAP - since);
      return;
    }
    if (location.hash === wanted) return;
    this.written = performance.now();
    try {
      history.replaceState(history.state, '', location.href.split('#')[0] + wanted);
    } catch (e) {
      // An address that cannot change (a sandboxed frame): the Copy link button still gives the link.
    }
  }

  copyLink() {
    const view = this.program.view();
    const link = MomentAddress.linkTo({...MomentAddress.momentOf(this.store.state), frame: this.program.frame(),
                                       clipSpace: view.clipSpace, pitch: view.pitch, yaw: view.yaw});
    const done = () => this.status.say('status.copied', {link});
    const shown = () => this.status.say('status.copyFromHere', {link});
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(done, shown);
    else shown();
  }

  /**
   * A link opened, or a fragment typed into the address of the open page. An address with no
   * fragment at all, reached while reading the lesson (its link back to the program), leaves it.
   * @param {string} hash
   */
  take(hash) {
    const reading = parseFragment(hash, this.store.state.lastFrame), note = this.elements.note;
    if (!reading) {
      if (this.store.state.chapter) this.store.set({chapter: null});
      return;
    }
    if (reading.problems) {
      note.hidden = false;
      note.textContent = text('link.notUsed', {problems: reading.problems.join('; ')});
      return;
    }
    note.hidden = true;
    const moment = reading.given.length === 1 && reading.moment.chapter ? this.chapterMoment(reading.moment.chapter) : reading.moment;
    if (this.program.running()) this.show(moment);
    else this.pending = moment;
  }

  /** The moment a chapter speaks of. @param {string} id @returns {Moment} */
  chapterMoment(id) {
    const chapter = CHAPTERS[chapterIndex(id)];
    const {preset, ...moment} = chapter.moment;
    const polygon = preset ? (this.program.presets().find(p => p.name === preset) || {vertices: null}).vertices : null;
    return {...startMoment(), ...moment, polygon, chapter: id};
  }

  /** As a frame starts: a link's moment that came before the frame loop ran. */
  frameStarting() {
    if (!this.pending || !this.program.running()) return;
    const moment = this.pending;
    this.pending = null;
    this.show(moment);
  }

  /**
   * Shows a moment, paused, with the pass, the edge, the corner, the polygon and the chapter it
   * names; quiet, without saying so on the status line.
   * @param {Moment} moment
   * @param {{quiet?: boolean}} [options]
   */
  show(moment, {quiet = false} = {}) {
    this.time.ensurePaused();
    this.time.goTo(moment.frame, () => {
      if (this.program.view().clipSpace !== moment.clipSpace) this.program.pressKey(KEY_SPACE);
      this.program.setViewAngles(moment.pitch, moment.yaw);
      if (moment.polygon || this.store.state.polygon) this.showPolygon(moment.polygon);
      let edge = moment.edge || 0;
      if (moment.pass !== null) {
        // Whether the pass has that edge is known only here, at the frame.
        const edges = this.program.stepPass(moment.pass).edges.length;
        if (edge >= Math.max(edges, 1)) {
          this.elements.note.hidden = false;
          this.elements.note.textContent = text('link.ignored', {
            problems: text('link.noEdge', {edge, plane: planeName(moment.pass), count: edges})});
          edge = 0;
        }
      }
      this.store.set({pass: moment.pass, edge, corner: moment.polygon ? null : moment.corner, chapter: moment.chapter});
      if (quiet) return;
      if (moment.chapter) this.status.say('status.showingChapter', {number: count(chapterIndex(moment.chapter) + 1), frame: count(moment.frame)});
      else this.status.say('status.showingLink', {frame: count(moment.frame)});
    });
  }

  dispose() {
    this.stopWatching.forEach(stop => stop());
    clearTimeout(this.waiting);
    this.elements.copy.removeEventListener('click', this.onCopy);
    window.removeEventListener('hashchange', this.onHashChange);
  }
}
