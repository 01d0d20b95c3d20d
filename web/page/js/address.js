// The page's address and the moment on the screen: while paused the address names the moment
// (links.js writes it), "Copy link" copies it, and a link opened, or a fragment typed into the
// address of the open page, is played (moment_player.js), or what it did not use is said in one
// line.
//
// Conventions
//   - The address is written only when the moment changes: rewriting it on every frame would
//     cancel a pending click on a '#' link. While the program runs it names no moment, only the
//     chapter read, if any; during a long jump it is left alone (its frames are on the way).

import {momentText, parseFragment} from './links.js';
import {text} from './i18n.js';
import {QUESTION_KINDS, kindIndex, questionId, randomSeed} from './questions.js';

/** @typedef {import('./links.js').Moment} Moment */

const WRITE_GAP = 200;  // milliseconds between two writes of the address
/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./status.js').StatusLine} StatusLine */
/** @typedef {import('./moment_player.js').MomentPlayer} MomentPlayer */

export class MomentAddress {
  /**
   * @param {{copy: HTMLButtonElement}} elements
   * @param {Program} program
   * @param {PageStore} store
   * @param {StatusLine} status
   * @param {MomentPlayer} player  shows a link's moment
   * @param {(words: string) => void} note  says in one line what of a link was not used ('' clears it)
   * @param {import('./practice.js').Practice} practice  which kind of question practice brings back next
   * @param {() => string | null} [startAt]  where to start when the address names no moment (a
   *   course's LMS keeps the place of the last launch)
   */
  constructor(elements, program, store, status, player, note, practice, startAt = () => null) {
    this.practice = practice;
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.status = status;
    this.player = player;
    this.note = note;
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
      store.watch(['started'], state => { if (state.started) this.take(location.hash || startAt() || ''); }),
      store.watch(['frame', 'clipSpace', 'pitch', 'yaw', 'paused', 'jumping', 'pass', 'edge', 'corner', 'polygon', 'chapter', 'question', 'embed'],
                  state => this.follow(state)),
      store.watch(['ended'], state => { if (state.ended) elements.copy.disabled = true; }),
    ];
  }

  /** @param {PageState} state @returns {Moment} */
  static momentOf(state) {
    return {frame: state.frame, clipSpace: state.clipSpace, pitch: state.pitch, yaw: state.yaw,
            pass: state.pass, edge: state.pass === null ? null : state.edge,
            corner: state.polygon ? null : state.corner, polygon: state.polygon, chapter: state.chapter, question: state.question,
            embed: state.embed};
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
    // While running, no moment: only the embed, the chapter read, if any, and its question.
    const embed = state.embed ? `embed=${state.embed}` : '';
    const wanted = state.paused || state.question ? '#' + momentText(MomentAddress.momentOf(state))
      : state.chapter ? `#${embed ? embed + '&' : ''}chapter=${state.chapter}` : embed ? `#${embed}` : '';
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
    const reading = parseFragment(hash, this.store.state.lastFrame);
    if (!reading) {
      if (this.store.state.chapter) this.store.set({chapter: null});
      return;
    }
    if (reading.problems) {
      this.note(text('link.notUsed', {problems: reading.problems.join('; ')}));
      return;
    }
    this.note(reading.dropped.length ? text('link.ignored', {problems: reading.dropped.join('; ')}) : '');
    if (reading.moment.embed && reading.moment.embed !== this.store.state.embed) this.store.set({embed: reading.moment.embed});
    if (reading.practice) {
      // A new question of the kind practice brings back first.
      const kind = kindIndex(this.practice.order()[0]);
      this.store.set({chapter: QUESTION_KINDS[kind].chapter, question: questionId(kind, randomSeed()), questionShown: false});
      return;
    }
    const {chapter, question} = reading.moment;
    if (question) {
      this.store.set({chapter, question, questionShown: false});
      return;
    }
    // An embed alone is the program as it runs; a chapter alone, the chapter's own moment.
    const place = reading.given.filter(key => key !== 'question' && key !== 'code' && key !== 'embed');
    if (!place.length) return;
    const chapterAlone = chapter && place.length === 1;
    this.player.play(chapterAlone ? this.player.chapterMoment(/** @type {string} */ (chapter)) : reading.moment);
    // A learner's code, for the chapter's editor to show (and not to run).
    if (reading.moment.code) this.store.set({code: reading.moment.code});
  }

  dispose() {
    this.stopWatching.forEach(stop => stop());
    clearTimeout(this.waiting);
    this.elements.copy.removeEventListener('click', this.onCopy);
    window.removeEventListener('hashchange', this.onHashChange);
  }
}
