// The chapter "Write it yourself": the learner's own clipToPlane in a code editor, run on the
// grading's cases (the program's, web/page/clip_cases.cpp) in a worker of its own when the learner
// presses "Run the tests", and held to the program's clipToPlane: how many cases agree, the first
// that does not (drawn in its pass's (a, w) diagram, with a hint), and, once every case agrees, the
// learner's clipper in the passes' figures, frame by frame.
//
// Conventions
//   - The learner's code runs only when the learner presses "Run the tests" or turns on "Use my
//     clipper in the figures", and only in a worker (runner.js); what comes back is checked
//     (grader.js) before anything uses it.
//   - The draft is kept in localStorage (DRAFT_KEY) as it is typed; where storage is refused the
//     editor starts from the skeleton each time.
//   - Code from a link is shown with a line that says so, and waits for the learner's press.

import {CodeEditor} from './code_editor.js';
import {codeText, readCodeText} from './code_link.js';
import {Diagram} from './diagram.js';
import {asArray, checkOutput, comparePolygons, gradeRun, hintFor} from './grader.js';
import {count, number, text} from './i18n.js';
import {COLOUR_CROSSING, drawPass, placeIn} from './pass_diagram.js';
import {PLANES} from './planes.js';
import {ClipperWorker, runClipper} from './runner.js';
import {boundaryFormula, planeName} from './sentences.js';
import {keep, kept} from './words.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./program.js').PassSteps} PassSteps */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./grader.js').ClipVertex} ClipVertex */
/** @typedef {import('./runner.js').RunResult} RunResult */

export const DRAFT_KEY = 'orlavane.draft';
export const CHAPTER = 'write';
const DIAGRAM_SIZE = 280;
const COLOUR_YOURS = '#a000a0';

/**
 * @typedef {object} WriteElements
 * @property {HTMLElement} root
 * @property {HTMLElement} editor  where the code editor goes
 * @property {HTMLButtonElement} run
 * @property {HTMLButtonElement} mine  "Use my clipper in the figures"
 * @property {HTMLButtonElement} solution
 * @property {HTMLButtonElement} copy  "Copy a link to my code"
 * @property {HTMLElement} note  a line on the code: from a link, a solution, a link copied
 * @property {HTMLElement} report  the grading's result (a polite live region)
 * @property {HTMLElement} failing  the first failing case: its tables and diagram
 * @property {HTMLCanvasElement} diagram
 * @property {HTMLElement} tables
 * @property {HTMLElement} mineSaid  what the learner's clipper gives at the frame shown
 */

/**
 * @typedef {object} Case  a case of the grading, and the program's work on it
 * @property {string} source
 * @property {number | null} frame
 * @property {number} plane
 * @property {PassSteps} steps
 */

/**
 * @typedef {object} Grading  what a run of the tests found
 * @property {RunResult} run
 * @property {number} agree
 * @property {number} total
 * @property {import('./grader.js').Failing | null} failing
 * @property {number} milliseconds  from the press to the report
 */

/** @param {Case} c @returns {string} the case's name, in words */
function caseName(c) { return text(/** @type {Key} */ (`case.${c.source}`), {frame: c.frame === null ? '' : count(c.frame)}); }

/** @param {ClipVertex[]} vertices @returns {string} */
function vertexList(vertices) {
  return vertices.length ? vertices.map(v => `(${v.map(c => number(c)).join(', ')})`).join(' ') : text('code.none');
}

export class WriteView {
  /**
   * @param {WriteElements} elements
   * @param {Program} program
   * @param {PageStore} store
   */
  constructor(elements, program, store) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    /** @type {CodeEditor | null} */
    this.editor = null;
    /** @type {Case[] | null} the grading's cases, read once */
    this.cases = null;
    /** @type {Grading | null} */
    this.grading = null;
    /** @type {string | null} the code that last passed every case */
    this.passed = null;
    /** how many runs have finished: tells one run's grading from the next's when both say the same */
    this.runs = 0;
    /** @type {ClipperWorker | null} the learner's clipper in the figures */
    this.mine = null;
    this.asking = false;
    /** @type {{key: Key, values?: Record<string, string>} | null} what the note says */
    this.said = null;
    this.solutionArmed = false;
    /** @type {string | null} code kept by a course's LMS, for where the browser kept no draft */
    this.restored = null;
    this.diagram = new Diagram(elements.diagram, DIAGRAM_SIZE);
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.run, 'click', () => { this.runTests(); }],
      [e.mine, 'click', () => this.toggleMine()],
      [e.solution, 'click', () => { this.showSolution(); }],
      [e.copy, 'click', () => { this.copyLink(); }],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = [
      store.watch(['started', 'chapter', 'language', 'code'], (state, changed) => this.render(state, changed)),
      store.watch(['sceneRevision'], () => this.askMine()),
    ];
  }

  /** @param {PageState} state @param {Set<keyof PageState>} changed */
  render(state, changed) {
    const open = state.started && state.chapter === CHAPTER;
    if (!open) {
      if (this.mine) this.stopMine(null);
      return;
    }
    if (!this.editor) {
      // The editor's library is held at the end of the page: a first frame may come before the
      // browser has read that far.
      if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', () => this.render(this.store.state, new Set(['code'])), {once: true});
        return;
      }
      this.editor = new CodeEditor(this.elements.editor, kept(DRAFT_KEY) || this.restored || text('code.skeleton'), doc => this.edited(doc));
      if (this.editor.plain) this.say('code.plain');
    }
    if (changed.has('language')) {
      this.editor.relabel();
      this.report();
      this.sayAgain();
    }
    if (state.code) this.takeLinked(state.code);
    this.elements.mine.disabled = this.passed === null;
    this.elements.mine.title = this.passed === null ? text('code.useMineNotYet') : '';
  }

  /** @param {string} doc */
  edited(doc) {
    keep(DRAFT_KEY, doc);
    this.solutionArmed = false;
  }

  /** Code from a link: shown, with a line saying so; it runs only when the learner presses Run. @param {string} linked */
  async takeLinked(linked) {
    this.store.set({code: null});
    const read = await readCodeText(linked);
    if (read.problem) {
      this.say(read.problem);
      return;
    }
    if (this.editor) this.editor.set(/** @type {string} */ (read.code));
    this.say('code.fromLink');
  }

  /** @param {Key | null} key @param {Record<string, string>} [values] */
  say(key, values) {
    this.said = key ? {key, values} : null;
    this.sayAgain();
  }

  sayAgain() { this.elements.note.textContent = this.said ? text(this.said.key, this.said.values) : ''; }

  /** @returns {Case[]} the grading's cases, with the program's work on each */
  readCases() {
    if (!this.cases) {
      const cases = [];
      for (let i = 0; ; ++i) {
        const c = this.program.clipCase(i);
        if (!c) break;
        cases.push(c);
      }
      this.cases = cases;
    }
    return this.cases;
  }

  /** Runs the learner's function on every case, in a worker, and reports how it agrees. */
  async runTests() {
    if (!this.editor || this.elements.run.disabled) return;
    const started = performance.now(), code = this.editor.text(), cases = this.readCases();
    this.elements.run.disabled = true;
    this.elements.report.textContent = text('code.running', {count: count(cases.length)});
    const run = await runClipper(code, cases.map(c => ({polygon: c.steps.input.map(asArray), plane: c.plane})));
    this.elements.run.disabled = false;
    this.runs += 1;
    this.grading = {...gradeRun(run, cases.map(c => c.steps.output.map(asArray))), run, milliseconds: performance.now() - started};
    this.passed = this.grading.total && this.grading.agree === this.grading.total ? code : null;
    if (this.mine && this.passed !== code) this.stopMine(null);
    this.elements.mine.disabled = this.passed === null;
    this.report();
  }

  /** The grading's result in words, and its first failing case drawn. */
  report() {
    const e = this.elements, g = this.grading;
    e.failing.hidden = true;
    if (!g) return;
    const run = g.run;
    /** @type {string[]} */
    const said = [];
    if (run.kind === 'stopped') said.push(text('code.stopped', {seconds: count(run.seconds)}));
    else if (run.kind === 'threw') said.push(run.line ? text('code.threwAt', {line: count(run.line), message: run.message}) : text('code.threw', {message: run.message}));
    else if (run.kind === 'broken') said.push(run.line ? text('code.brokenAt', {line: count(run.line), message: run.message}) : text('code.broken', {message: run.message}));
    else if (run.kind === 'missing') said.push(text('code.missing'));
    else if (run.kind === 'unsent') said.push(text('code.unsent', {message: run.message}));
    else {
      if (run.problems.length) said.push(text('code.blocked', {problems: [...new Set(run.problems)].slice(0, 3).join('; ')}));
      said.push(g.agree === g.total ? text('code.allAgree', {total: count(g.total)})
        : text('code.someAgree', {agree: count(g.agree), total: count(g.total)}));
    }
    const failing = g.failing, cases = this.cases;
    if (failing && cases) {
      const c = cases[failing.index];
      said.push(text('code.firstFailing', {name: caseName(c), plane: planeName(c.plane), inside: `${boundaryFormula(c.plane)} \u2265 0`}));
      if (failing.problem) {
        const values = Object.fromEntries(Object.entries(failing.problem.values).map(([k, v]) => [k, typeof v === 'number' ? count(v) : v]));
        said.push(text('grade.refused', {name: caseName(c), plane: planeName(c.plane), problem: text(failing.problem.key, values)}));
      } else {
        said.push(failing.differs < failing.learner.length ? text('code.differs', {vertex: count(failing.differs)})
          : text('code.shorter', {count: count(failing.learner.length)}));
        said.push(text(hintFor(c.steps, failing.learner)));
      }
      this.drawFailing(c, failing.learner, failing.problem ? -1 : failing.differs);
    }
    e.report.replaceChildren(...said.map(words => Object.assign(document.createElement('p'), {textContent: words})));
  }

  /**
   * The failing case in its pass's (a, w) diagram: the polygon given (orange), the program's output
   * (blue), the learner's (dashed magenta), the learner's first differing vertex ringed; and the
   * three as tables of numbers.
   * @param {Case} c @param {ClipVertex[]} learner @param {number} differs
   */
  drawFailing(c, learner, differs) {
    const e = this.elements, plane = PLANES[c.plane], at = placeIn(plane);
    const mine = learner.map(([x, y, z, w]) => ({x, y, z, w}));
    const reach = drawPass(this.diagram, plane, c.steps.input, c.steps.output.map(v => ({...v, crossing: false})),
                           {extent: [...c.steps.input, ...c.steps.output, ...mine.filter(v => [v.x, v.y, v.z, v.w].every(Number.isFinite))]});
    this.diagram.loop(mine.map(at), {colour: COLOUR_YOURS, width: 1.5, dash: [4, 3]});
    if (mine[differs]) this.diagram.ring(at(mine[differs]), 9, {colour: COLOUR_CROSSING, width: 2.5});
    e.diagram.setAttribute('aria-label', text('code.diagram', {plane: planeName(c.plane), axis: plane.axis}));
    e.diagram.setAttribute('data-reach', String(reach));
    e.tables.replaceChildren(...[['code.input', c.steps.input.map(asArray)], ['code.programOutput', c.steps.output.map(asArray)],
                                 ['code.yourOutput', learner]].map(([key, vertices]) => {
      const p = document.createElement('p');
      const label = document.createElement('b');
      label.textContent = `${text(/** @type {Key} */ (key))}: `;
      p.append(label, vertexList(/** @type {ClipVertex[]} */ (vertices)));
      return p;
    }));
    e.failing.hidden = false;
  }

  /** A solution, after a warning: the first press warns, the second puts it in the editor. */
  async showSolution() {
    if (!this.editor) return;
    if (!this.solutionArmed) {
      this.solutionArmed = true;
      this.say('code.solutionWarning');
      return;
    }
    const own = await codeText(this.editor.text());
    this.editor.set(text('code.solutionCode'));
    this.solutionArmed = false;
    this.say('code.solutionShown', {link: own.text ? this.linkTo(own.text) : text(/** @type {Key} */ (own.problem))});
  }

  /** @param {string} compressed @returns {string} */
  linkTo(compressed) { return `${location.href.split('#')[0]}#chapter=${CHAPTER}&code=${compressed}`; }

  async copyLink() {
    if (!this.editor) return;
    const written = await codeText(this.editor.text());
    if (written.problem) {
      this.say(written.problem);
      return;
    }
    const link = this.linkTo(/** @type {string} */ (written.text));
    const shown = () => this.say('code.linkHere', {link});
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(() => this.say('code.linkCopied', {link}), shown);
    else shown();
  }

  // --- The learner's clipper in the figures

  toggleMine() {
    if (this.mine) {
      this.stopMine(null);
      return;
    }
    if (this.passed === null) return;
    this.mine = new ClipperWorker(this.passed);
    this.elements.mine.setAttribute('aria-pressed', 'true');
    this.elements.mineSaid.textContent = text('code.mineOn');
    this.askMine();
  }

  /** @param {string | null} reason why it stopped, in words; null when the learner turned it off */
  stopMine(reason) {
    if (this.mine) this.mine.dispose();
    this.mine = null;
    this.elements.mine.setAttribute('aria-pressed', 'false');
    this.elements.mineSaid.textContent = reason ? text('code.mineStopped', {reason}) : '';
    this.store.set({ownTrace: null});
  }

  /** The learner's six passes over the frame's square, asked of the worker when the square has moved. */
  async askMine() {
    const mine = this.mine, state = this.store.state;
    if (!mine || this.asking || !state.started) return;
    this.asking = true;
    const revision = state.sceneRevision, frame = state.frame, program = this.program.trace();
    const result = await mine.clip([{polygon: program[0].map(asArray), plane: -1}]);
    this.asking = false;
    if (this.mine !== mine) return;
    const stages = result.kind === 'done' ? result.results[0] : null;
    if (result.kind !== 'done' || !Array.isArray(stages) || stages.length !== 7) {
      this.stopMine(result.kind === 'stopped' ? text('code.stopped', {seconds: count(result.seconds)})
        : result.kind === 'threw' ? text('code.threw', {message: result.message})
          : text('code.unsent', {message: result.kind === 'unsent' ? result.message : result.kind}));
      return;
    }
    this.showMine(revision, frame, stages, program);
    if (this.store.state.sceneRevision !== revision) this.askMine();
  }

  /**
   * @param {number} revision @param {number} frame @param {unknown[]} stages the learner's seven stages
   * @param {import('./program.js').TracedVertex[][]} program the program's
   */
  showMine(revision, frame, stages, program) {
    /** @type {ClipVertex[][]} */
    const checked = [];
    for (const stage of stages) {
      const read = checkOutput(stage);
      if (!read.vertices) {
        this.stopMine(text(/** @type {Key} */ (read.problem), read.values));
        return;
      }
      checked.push(read.vertices);
    }
    let differs = -1;
    for (let pass = 0; pass < 6 && differs < 0; ++pass) {
      if (!checked[pass + 1] || !comparePolygons(program[pass + 1].map(asArray), checked[pass + 1]).same) differs = pass;
    }
    this.store.set({ownTrace: {revision, stages: checked, differs}});
    this.elements.mineSaid.textContent = differs < 0 ? text('code.mineAgrees', {frame: count(frame)})
      : text('code.mineDiffers', {frame: count(frame), plane: planeName(differs)});
  }

  /** For tests and the benchmark: the last grading, and what the learner's clipper gives. */
  get shown() { return this.grading && {agree: this.grading.agree, total: this.grading.total, kind: this.grading.run.kind,
                                         failing: this.grading.failing && this.grading.failing.index, milliseconds: this.grading.milliseconds,
                                         run: this.runs}; }

  /** @returns {string | null} the editor's text */
  code() { return this.editor ? this.editor.text() : null; }

  /** @returns {Promise<string | null>} the code written (none while it is the skeleton), as a link writes it */
  async draftLink() {
    const code = this.editor ? this.editor.text() : kept(DRAFT_KEY) || this.restored;
    if (!code || code === text('code.skeleton')) return null;
    const written = await codeText(code);
    return written.text || null;
  }

  /** Code kept by a course's LMS, for the editor to start with where the browser kept none. @param {string} linked */
  async restoreDraft(linked) {
    const read = await readCodeText(linked);
    if (read.code && !kept(DRAFT_KEY)) this.restored = read.code;
  }

  /** For tests: the editor's text replaced, as a paste would replace it. @param {string} words */
  setCode(words) { if (this.editor) this.editor.set(words); }

  dispose() {
    this.stopWatching.forEach(stop => stop());
    if (this.mine) this.mine.dispose();
    if (this.editor) this.editor.dispose();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
  }
}
