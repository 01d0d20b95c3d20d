// The page in a course's learning management system. When the page finds the LMS's API (SCORM
// 1.2's `API`, or SCORM 2004's `API_1484_11`, in a parent or an opener window, searched as the
// standards describe), it reports the learner's status (incomplete on opening, completed once every
// chapter has been read), the score (the share of the kinds of question answered right), and its
// place (the chapter and the moment, what was answered, the code written), which it takes back on
// the next launch. Without an API the page behaves as it always does.
//
// Conventions
//   - An API that refuses a call (answers "false", throws, or is slow) never stops the page: the
//     first refusal is said in one line on the console, and the page goes on.
//   - The place is kept in suspend data of at most SUSPEND_MOST characters (SCORM 1.2's limit):
//     what does not fit is left out, the code written first, then what was answered.
//   - Commits are gathered: at most one a second, and one as the page is left.

import {CHAPTERS, chapterIndex} from './chapters.js';

/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./practice.js').Practice} Practice */

export const SUSPEND_MOST = 4096;
const MOST_PARENTS = 500;  // the standards' bound on the search through parent windows

/**
 * @typedef {object} ScormApi  the calls the page makes, SCORM 1.2's names or 2004's
 * @property {(what: string) => unknown} initialize
 * @property {(element: string) => unknown} get
 * @property {(element: string, value: string) => unknown} set
 * @property {() => unknown} commit
 * @property {() => unknown} finish
 * @property {'1.2' | '2004'} version
 */

/**
 * The LMS's API, found as SCORM's run-time environment has a content object find it: the window's
 * parents first (each asked for API_1484_11, then API), then its opener's; null without one. A
 * window that may not be asked (another origin) ends that search.
 * @param {Window} start
 * @returns {ScormApi | null}
 */
export function findApi(start) {
  /** @param {Window | null} from @returns {ScormApi | null} */
  const search = from => {
    let win = from;
    for (let tries = 0; win && tries <= MOST_PARENTS; ++tries) {
      try {
        const w = /** @type {any} */ (win);
        if (w.API_1484_11) return adapt(w.API_1484_11, '2004');
        if (w.API) return adapt(w.API, '1.2');
        if (!win.parent || win.parent === win) return null;
        win = win.parent;
      } catch (e) {
        return null;
      }
    }
    return null;
  };
  let found = search(start);
  try {
    if (!found && start.opener) found = search(start.opener);
  } catch (e) {
    // An opener of another origin: no API there.
  }
  return found;
}

/**
 * @param {any} api @param {'1.2' | '2004'} version
 * @returns {ScormApi}
 */
function adapt(api, version) {
  if (version === '2004') {
    return {version, initialize: w => api.Initialize(w), get: e => api.GetValue(e), set: (e, v) => api.SetValue(e, v),
            commit: () => api.Commit(''), finish: () => api.Terminate('')};
  }
  return {version, initialize: w => api.LMSInitialize(w), get: e => api.LMSGetValue(e), set: (e, v) => api.LMSSetValue(e, v),
          commit: () => api.LMSCommit(''), finish: () => api.LMSFinish('')};
}

/**
 * @typedef {object} Place  what the page keeps in the LMS between launches
 * @property {string} at  the moment, as a link's fragment writes it
 * @property {number} read  a bit per chapter read (1 << its index)
 * @property {import('./practice.js').PracticeRecord} [practice]
 * @property {string} [code]  the code written in chapter 9, as a link writes it
 */

/**
 * The place as suspend data, within `most` characters: what does not fit is left out, the code
 * first, then what was answered, then all of the moment but its chapter.
 * @param {Place} place @param {number} [most]
 * @returns {string}
 */
export function suspendData(place, most = SUSPEND_MOST) {
  const chapter = /chapter=([a-z-]+)/.exec(place.at);
  const tries = [place, {...place, code: undefined}, {at: place.at, read: place.read},
                 {at: chapter ? `chapter=${chapter[1]}` : '', read: place.read}];
  for (const tried of tries) {
    const words = JSON.stringify({v: 1, ...tried});
    if (words.length <= most) return words;
  }
  return JSON.stringify({v: 1, at: '', read: place.read});
}

/**
 * The place read back from suspend data; null for none (or for words that are not one).
 * @param {unknown} words @returns {Place | null}
 */
export function readSuspendData(words) {
  if (typeof words !== 'string' || !words) return null;
  try {
    const data = JSON.parse(words);
    if (!data || data.v !== 1 || typeof data.at !== 'string' || !Number.isInteger(data.read)) return null;
    return {at: data.at, read: data.read, practice: data.practice && typeof data.practice === 'object' ? data.practice : undefined,
            code: typeof data.code === 'string' ? data.code : undefined};
  } catch (e) {
    return null;
  }
}

export class LmsLink {
  /**
   * @param {PageStore} store
   * @param {Practice} practice
   * @param {(state: PageState) => string} placeOf  the moment on the screen, as a link's fragment
   * @param {{code: () => Promise<string | null>, restore: (code: string) => void}} draft  the code
   *   written in chapter 9, as a link writes it; and its restoring
   * @param {Window} [win]
   */
  constructor(store, practice, placeOf, draft, win = window) {
    this.store = store;
    this.practice = practice;
    this.placeOf = placeOf;
    this.draft = draft;
    this.warned = false;
    this.read = 0;
    this.completed = false;
    this.timer = 0;
    /** @type {string | undefined} the code as last saved */
    this.code = undefined;
    /** @type {string | null} the place to start at, from the last launch */
    this.startAt = null;
    this.api = findApi(win);
    this.onLeave = () => this.leave();
    if (!this.api || !this.ok('initialize', () => /** @type {ScormApi} */ (this.api).initialize(''))) {
      this.api = null;
      this.stopWatching = () => {};
      return;
    }
    this.restore();
    this.reportStatus();
    this.save();
    win.addEventListener('pagehide', this.onLeave);
    this.stopWatching = store.watch(['chapter', 'answered', 'frame', 'pass', 'edge', 'corner', 'question', 'polygon', 'clipSpace'],
                                    (state, changed) => this.follow(state, changed));
  }

  /** @returns {boolean} whether the page is in an LMS that answers */
  get linked() { return !!this.api; }

  /**
   * Makes a call, and says on the console, once, that the LMS refused it.
   * @param {string} name @param {() => unknown} call @returns {unknown} its answer, or false
   */
  call(name, call) {
    let answer;
    try {
      answer = call();
    } catch (e) {
      answer = false;
      this.warn(`${name} threw ${e}`);
      return false;
    }
    if (answer === false || answer === 'false') this.warn(`${name} answered "false"`);
    return answer;
  }

  /** @param {string} name @param {() => unknown} call @returns {boolean} whether the LMS took it */
  ok(name, call) {
    const answer = this.call(name, call);
    return answer !== false && answer !== 'false';
  }

  /** @param {string} what */
  warn(what) {
    if (this.warned) return;
    this.warned = true;
    console.warn(`The course's LMS refused a call (${what}); the page goes on without it.`);
  }

  /** The last launch's place, what was answered, and the code, taken back. */
  restore() {
    const api = /** @type {ScormApi} */ (this.api);
    const place = readSuspendData(this.call('get suspend data', () => api.get('cmi.suspend_data')));
    const status = this.call('get status', () => api.get(api.version === '2004' ? 'cmi.completion_status' : 'cmi.core.lesson_status'));
    this.completed = status === 'completed' || status === 'passed';
    if (!place) return;
    this.read = place.read;
    if (place.at) this.startAt = `#${place.at}`;
    if (place.practice) this.practice.take(place.practice);
    if (place.code) this.draft.restore(place.code);
  }

  /** Incomplete on opening (unless it was completed before), completed once every chapter is read. */
  reportStatus() {
    const api = /** @type {ScormApi} */ (this.api);
    const all = (1 << CHAPTERS.length) - 1;
    if ((this.read & all) === all) this.completed = true;
    const status = this.completed ? 'completed' : 'incomplete';
    if (api.version === '2004') this.call('set completion', () => api.set('cmi.completion_status', status));
    else this.call('set status', () => api.set('cmi.core.lesson_status', status));
  }

  /** The share of the kinds of question answered right, 0 to 100. */
  reportScore() {
    const api = /** @type {ScormApi} */ (this.api);
    const kinds = this.practice.kinds, right = kinds.filter(kind => this.practice.rightOnce(kind)).length;
    const score = String(Math.round(100 * right / Math.max(1, kinds.length)));
    const base = api.version === '2004' ? 'cmi.score' : 'cmi.core.score';
    this.call('set score', () => api.set(`${base}.min`, '0'));
    this.call('set score', () => api.set(`${base}.max`, '100'));
    this.call('set score', () => api.set(`${base}.raw`, score));
    if (api.version === '2004') this.call('set score', () => api.set('cmi.score.scaled', String(Number(score) / 100)));
  }

  /** @param {PageState} state @param {Set<keyof PageState>} changed */
  follow(state, changed) {
    const i = chapterIndex(state.chapter);
    if (i >= 0 && !(this.read & (1 << i))) {
      this.read |= 1 << i;
      this.reportStatus();
    }
    if (changed.has('answered')) this.reportScore();
    // The place, at most once a second: frames and drags come faster.
    if (!this.timer) this.timer = window.setTimeout(() => { this.timer = 0; this.save(); }, 1000);
  }

  /** The place written, and committed. */
  async save() {
    const api = this.api;
    if (!api) return;
    this.code = (await this.draft.code()) || undefined;
    if (this.api !== api) return;
    const words = suspendData({at: this.placeOf(this.store.state), read: this.read, practice: this.practice.record, code: this.code});
    this.call('set place', () => api.set('cmi.suspend_data', words));
    this.call('commit', () => api.commit());
  }

  /** The page is left: its place kept for the next launch, and the session ended. */
  leave() {
    const api = this.api;
    if (!api) return;
    clearTimeout(this.timer);
    this.timer = 0;
    const words = suspendData({at: this.placeOf(this.store.state), read: this.read, practice: this.practice.record, code: this.code});
    this.call('set place', () => api.set('cmi.suspend_data', words));
    this.call('set exit', () => api.set(api.version === '2004' ? 'cmi.exit' : 'cmi.core.exit', 'suspend'));
    this.call('commit', () => api.commit());
    this.call('finish', () => api.finish());
    this.api = null;
  }

  dispose() {
    this.stopWatching();
    clearTimeout(this.timer);
    window.removeEventListener('pagehide', this.onLeave);
  }
}
