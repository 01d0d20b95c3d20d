// Playing a moment: the page put at a frame, a view, the camera's turn, and what the page has open
// there (a pass and its edge, a corner, the learner's polygon, a chapter), paused. A link opened, a
// chapter read and the printed handout all show their moments through it.
//
// Conventions
//   - A moment is shown with the program's own keys for the pause and the view, the frame by
//     replay (time.js), and the camera's angles as the moment gives them.
//   - A moment asked for before the program's frame loop runs is shown as its first frame starts.

import {KEY_SPACE} from './keys.js';
import {CHAPTERS, chapterIndex} from './chapters.js';
import {startMoment} from './links.js';
import {planeName} from './sentences.js';
import {count, text} from './i18n.js';

/** @typedef {import('./links.js').Moment} Moment */
/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./status.js').StatusLine} StatusLine */
/** @typedef {import('./time.js').TimeControls} TimeControls */

export class MomentPlayer {
  /**
   * @param {Program} program
   * @param {PageStore} store
   * @param {StatusLine} status
   * @param {TimeControls} time
   * @param {(polygon: import('./polygon.js').ClipVertex[] | null) => void} showPolygon  the learner's
   *   polygon a moment names, or the square when it names none
   * @param {(words: string) => void} note  says in one line what of a moment could not be shown
   */
  constructor(program, store, status, time, showPolygon, note) {
    this.program = program;
    this.store = store;
    this.status = status;
    this.time = time;
    this.showPolygon = showPolygon;
    this.note = note;
    /** @type {{moment: Moment, quiet: boolean} | null} a moment to show once the program's frame loop runs */
    this.pending = null;
  }

  /**
   * Shows a moment, paused, with the pass, the edge, the corner, the polygon and the chapter it
   * names; quiet, without saying so on the status line.
   * @param {Moment} moment
   * @param {{quiet?: boolean}} [options]
   */
  play(moment, {quiet = false} = {}) {
    if (!this.program.running()) {
      this.pending = {moment, quiet};
      return;
    }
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
          this.note(text('link.ignored', {problems: text('link.noEdge', {edge, plane: planeName(moment.pass), count: edges})}));
          edge = 0;
        }
      }
      this.store.set({pass: moment.pass, edge, corner: moment.polygon ? null : moment.corner, chapter: moment.chapter,
                      question: moment.question});
      if (quiet) return;
      if (moment.chapter) this.status.say('status.showingChapter', {number: count(chapterIndex(moment.chapter) + 1), frame: count(moment.frame)});
      else this.status.say('status.showingLink', {frame: count(moment.frame)});
    });
  }

  /** The moment a chapter speaks of. @param {string} id @returns {Moment} */
  chapterMoment(id) {
    const chapter = CHAPTERS[chapterIndex(id)];
    const {preset, ...moment} = chapter.moment;
    const polygon = preset ? (this.program.presets().find(p => p.name === preset) || {vertices: null}).vertices : null;
    return {...startMoment(), ...moment, polygon, chapter: id};
  }

  /** As a frame starts: a moment asked for before the frame loop ran. */
  frameStarting() {
    if (!this.pending || !this.program.running()) return;
    const {moment, quiet} = this.pending;
    this.pending = null;
    this.play(moment, {quiet});
  }

  /** Lets the program run again, if it is paused. */
  resume() { this.time.resume(); }

  dispose() { this.pending = null; }
}
