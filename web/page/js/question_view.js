// A chapter's questions: "Ask me" for each kind the chapter asks, and the question open: its words
// (the program's numbers at the question's moment), the way to answer it, "Check", "Show me" and
// "Another one". The figures that would give the answer away are kept back until it is answered
// (lesson.js sets them aside); then the page shows the question's moment in them, and the reason in
// the learner's own numbers.
//
// Conventions
//   - A question is the state's `question` ("kind.seed"); the program makes it (its moment and its
//     answer) and the page plays its moment, paused. `questionShown` says whether it is answered.
//   - What is not an answer (no number, a point outside the diagram) is said in one line, and the
//     question stays open; a right or wrong answer is said with its reason in the feedback, a
//     polite live region, and kept in the practice record. "Show me" answers nothing.

import {ChoiceAnswer, NumberAnswer, PlaceAnswer} from './answers.js';
import {CHAPTERS, chapterIndex} from './chapters.js';
import {text} from './i18n.js';
import {PLANES} from './planes.js';
import {questionPrompt, questionReason} from './question_words.js';
import {CHOICES, QUESTION_KINDS, checkAnswer, kindsOf, questionId, randomSeed, readQuestionId} from './questions.js';
import {planeName} from './sentences.js';
import {focusInView} from './reveal.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./i18n.js').Key} Key */
/** @typedef {import('./moment_player.js').MomentPlayer} MomentPlayer */
/** @typedef {import('./practice.js').Practice} Practice */
/** @typedef {import('./question_words.js').QuestionData} QuestionData */
/** @typedef {import('./answers.js').Answer} Answer */

/**
 * @typedef {object} QuestionElements
 * @property {HTMLElement} root  the chapter's questions
 * @property {HTMLElement} asks  an "Ask me" button per kind goes here
 * @property {HTMLElement} open  the question open
 * @property {HTMLElement} prompt  its words
 * @property {HTMLFormElement} form
 * @property {HTMLElement} answer  where the way to answer goes
 * @property {HTMLButtonElement} check
 * @property {HTMLButtonElement} show
 * @property {HTMLButtonElement} another
 * @property {HTMLAnchorElement} close  back to the chapter
 * @property {HTMLAnchorElement} link  the link to the question
 * @property {HTMLElement} message  what is not an answer (a status region)
 * @property {HTMLElement} feedback  right or wrong, and why (a polite live region)
 * @property {HTMLElement} withheld  says that the figures wait for the answer
 */

export class QuestionView {
  /**
   * @param {QuestionElements} elements
   * @param {Program} program
   * @param {PageStore} store
   * @param {MomentPlayer} player
   * @param {Practice} practice
   */
  constructor(elements, program, store, player, practice) {
    this.elements = elements;
    this.program = program;
    this.store = store;
    this.player = player;
    this.practice = practice;
    /** @type {string | null} the question made */
    this.made = null;
    /** @type {QuestionData | null} what the program computed at its moment */
    this.data = null;
    /** @type {Answer | null} */
    this.answer = null;
    /** @type {{said: 'right' | 'wrong' | 'shown', placed: [number, number] | null} | null} how it was answered */
    this.verdict = null;
    /** @type {{key: Key, values?: Record<string, string>} | null} what the message line says */
    this.said = null;
    /** @type {{made: string | null, verdict: {said: 'right' | 'wrong' | 'shown', placed: [number, number] | null} | null}} the question closed last */
    this.previous = {made: null, verdict: null};
    const e = elements;
    /** @type {[EventTarget, string, EventListener][]} */
    this.listeners = [
      [e.asks, 'click', event => {
        const button = /** @type {HTMLElement} */ (event.target).closest('button[data-kind]');
        if (button) this.ask(Number(button.getAttribute('data-kind')));
      }],
      [e.form, 'submit', event => {
        event.preventDefault();
        this.check();
      }],
      [e.show, 'click', () => this.showAnswer()],
      [e.another, 'click', () => {
        const asked = this.store.state.question && readQuestionId(this.store.state.question);
        if (asked) this.ask(asked.kind);
      }],
    ];
    for (const [target, type, listener] of this.listeners) target.addEventListener(type, listener);
    this.stopWatching = store.watch(['started', 'chapter', 'question', 'language'], (state, changed) => this.render(state, changed));
  }

  /** A new question of a kind. @param {number} kind */
  ask(kind) {
    this.store.set({question: questionId(kind, randomSeed()), questionShown: false});
  }

  /**
   * @param {PageState} state
   * @param {Set<keyof PageState>} changed
   */
  render(state, changed) {
    const e = this.elements, chapter = state.chapter, kinds = chapter ? kindsOf(chapter) : [];
    e.root.hidden = !state.started || !kinds.length;
    if (e.root.hidden) {
      this.close();
      return;
    }
    e.asks.replaceChildren(...kinds.map(kind => {
      const button = document.createElement('button');
      button.type = 'button';
      button.setAttribute('data-kind', String(QUESTION_KINDS.indexOf(kind)));
      button.textContent = text(/** @type {Key} */ (`question.ask.${kind.id}`));
      return button;
    }));
    const asked = state.question ? readQuestionId(state.question) : null;
    if (!asked || QUESTION_KINDS[asked.kind].chapter !== chapter) {
      this.close();
      return;
    }
    if (state.question !== this.made) this.make(state, asked.kind, asked.seed);
    else if (changed.has('language')) this.say();
  }

  /**
   * Makes a question through the program and plays its moment.
   * @param {PageState} state @param {number} kind @param {number} seed
   */
  make(state, kind, seed) {
    const e = this.elements;
    this.close();
    this.made = state.question;
    e.open.hidden = false;
    const q = this.program.makeQuestion(kind, seed);
    if (!q) {
      this.data = null;
      e.prompt.textContent = text('question.none');
      e.form.hidden = true;
      return;
    }
    e.form.hidden = false;
    // Read at the question's frame, where the program has just put the scene.
    const steps = q.pass === null ? null : this.program.stepPass(q.pass);
    this.data = {
      question: q, journey: q.corner === null ? null : this.program.followCorner(q.corner), steps,
      clipped: q.vertex === null ? null : this.program.clippedFrame()[q.vertex],
      world: q.vertex === null ? null : this.program.worldVertex(q.vertex),
      divideFirst: QUESTION_KINDS[kind].way === 'yesNo' ? this.program.divideFirst() : null,
      square: this.program.trace()[0],
      pictures: q.shown ? q.shown.map(p => /** @type {import('./program.js').Pixels} */ (this.program.pixels(p))) : null,
      strategy: q.guard ? this.program.strategy('guard-band', q.guard) : null,
    };
    this.answer = this.answerFor(this.data);
    const chapter = CHAPTERS[chapterIndex(QUESTION_KINDS[kind].chapter)];
    const edge = QUESTION_KINDS[kind].way === 'count' && steps ? steps.edges.length - 1 : q.edge;
    this.player.play({frame: q.frame, clipSpace: !!chapter.moment.clipSpace, pitch: 0, yaw: 0, pass: q.pass, edge, corner: q.corner,
                      polygon: null, chapter: chapter.id, question: /** @type {string} */ (state.question)}, {quiet: true});
    // The same question again (the page printed, say, and back): as it was answered.
    if (this.previous.made === this.made && this.previous.verdict) {
      this.verdict = this.previous.verdict;
      this.showVerdict();
    } else {
      this.store.set({questionShown: false});
    }
    this.store.set({questionPictures: q.shown});
    this.say();
    focusInView(e.prompt);
  }

  /** @param {QuestionData} data @returns {Answer} the way this kind is answered */
  answerFor(data) {
    const e = this.elements, kind = QUESTION_KINDS[data.question.kind];
    if (kind.way === 'number' || kind.way === 'count') return new NumberAnswer(e.answer, 'question-number');
    if (kind.way === 'place') {
      const steps = /** @type {import('./program.js').PassSteps} */ (data.steps), edge = steps.edges[/** @type {number} */ (data.question.edge)];
      const plane = PLANES[steps.plane];
      return new PlaceAnswer(e.answer, plane, steps.input[edge.from], steps.input[edge.to],
                             text('question.diagram', {plane: planeName(steps.plane), axis: plane.axis}));
    }
    const choices = CHOICES[kind.way];
    const labels = kind.way === 'planes' ? choices.map(p => text(/** @type {Key} */ (`plane.${p}`)))
      : choices.map(c => text(/** @type {Key} */ (`choice.${kind.way}.${c}`)));
    return new ChoiceAnswer(e.answer, `question-${kind.id}`, labels, kind.way === 'planes');
  }

  /** The words of the question, its line and its feedback, in the language in use. */
  say() {
    const e = this.elements, data = this.data;
    e.message.textContent = this.said ? text(this.said.key, this.said.values) : '';
    if (!data) return;
    const kind = QUESTION_KINDS[data.question.kind];
    e.prompt.textContent = questionPrompt(data);
    e.link.href = `#chapter=${kind.chapter}&question=${this.made}`;
    e.close.href = `#chapter=${kind.chapter}`;
    const v = this.verdict;
    e.feedback.textContent = v ? text(v.said === 'right' ? 'question.right' : v.said === 'wrong' ? 'question.wrong' : 'question.shown',
                                      {reason: questionReason(data, v.placed)}) : '';
    e.feedback.setAttribute('data-verdict', v ? v.said : '');
    e.check.disabled = e.show.disabled = !!v;
    e.withheld.hidden = !!v;
  }

  check() {
    const data = this.data, answer = this.answer;
    if (!data || !answer || this.verdict) return;
    const q = data.question, kind = QUESTION_KINDS[q.kind], given = answer.value();
    /** @type {[number, number] | null} */
    let point = null;
    if (kind.way === 'place') {
      const axis = PLANES[/** @type {number} */ (q.pass)].axis;
      point = [q.point[axis], q.point.w];
    }
    const verdict = checkAnswer(kind, {answer: q.answer, point}, given, answer.reach);
    if (verdict.problem) {
      this.said = {key: verdict.problem, values: {text: String(given).trim()}};
      this.say();
      return;
    }
    this.said = null;
    this.verdict = {said: verdict.right ? 'right' : 'wrong', placed: kind.way === 'place' ? /** @type {[number, number]} */ (given) : null};
    this.practice.answered(kind.id, !!verdict.right);
    this.reveal();
  }

  showAnswer() {
    if (!this.data || this.verdict) return;
    this.said = null;
    this.verdict = {said: 'shown', placed: null};
    this.reveal();
  }

  /** The answer is given: the figures come back at the question's moment, and the reason is said. */
  reveal() {
    this.showVerdict();
    this.store.set({answered: this.store.state.answered + 1});
    this.say();
  }

  /** The answer locked, the right one shown in the question's diagram, the figures back. */
  showVerdict() {
    const answer = this.answer, data = /** @type {QuestionData} */ (this.data);
    if (answer) answer.lock();
    if (answer instanceof PlaceAnswer) {
      const q = data.question, axis = PLANES[/** @type {number} */ (q.pass)].axis;
      answer.reveal([q.point[axis], q.point.w]);
    }
    this.store.set({questionShown: true});
  }

  /** No question open. */
  close() {
    if (this.made) this.previous = {made: this.made, verdict: this.verdict};
    if (this.answer) this.answer.dispose();
    this.answer = null;
    this.data = null;
    this.made = null;
    this.verdict = null;
    this.said = null;
    this.elements.open.hidden = true;
    this.elements.feedback.textContent = '';
    this.elements.message.textContent = '';
    if (this.store.state.questionPictures) this.store.set({questionPictures: null});
  }

  /** @returns {{kind: string, seed: number, verdict: string | null, answer: number, frame: number} | null} the question open, for tests */
  get shown() {
    if (!this.data) return null;
    const q = this.data.question;
    return {kind: QUESTION_KINDS[q.kind].id, seed: q.seed, verdict: this.verdict && this.verdict.said, answer: q.answer, frame: q.frame};
  }

  dispose() {
    this.stopWatching();
    this.close();
    for (const [target, type, listener] of this.listeners) target.removeEventListener(type, listener);
  }
}
