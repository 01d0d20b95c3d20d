// The lesson on paper: printing the page, or saving it as PDF, gives every chapter's words with
// the figures it speaks of, each as it stood: the chapter being read as the reader left it, every
// other at its own moment. The handout is made just before printing, from the page's own figures
// (canvases as pictures, tables as they are), and taken away after; the page's print style shows
// it alone.

import {CHAPTERS, chapterIndex} from './chapters.js';
import {count, text} from './i18n.js';
import {licenceWords} from './licence.js';

/** @typedef {import('./program.js').Program} Program */
/** @typedef {import('./state.js').PageState} PageState */
/** @typedef {import('./state.js').Store<PageState>} PageStore */
/** @typedef {import('./moment_player.js').MomentPlayer} MomentPlayer */
/** @typedef {import('./links.js').Moment} Moment */
/** @typedef {import('./i18n.js').Key} Key */

/** @param {Document} doc @param {HTMLCanvasElement} canvas @param {string} alt @returns {HTMLImageElement} */
function picture(doc, canvas, alt) {
  const image = doc.createElement('img');
  image.src = canvas.toDataURL('image/png');
  image.alt = alt;
  image.style.width = `${canvas.clientWidth || canvas.width}px`;
  return image;
}

/**
 * A copy of a figure as it stands: its canvases as pictures, its fields as their values, no ids.
 * @param {HTMLElement} element
 * @returns {HTMLElement}
 */
function copyOf(element) {
  const doc = element.ownerDocument, copy = /** @type {HTMLElement} */ (element.cloneNode(true));
  const canvases = element.querySelectorAll('canvas'), copies = copy.querySelectorAll('canvas');
  copies.forEach((c, i) => c.replaceWith(picture(doc, canvases[i], canvases[i].getAttribute('aria-label') || '')));
  const fields = element.querySelectorAll('input'), fieldCopies = copy.querySelectorAll('input');
  fieldCopies.forEach((f, i) => f.replaceWith(doc.createTextNode(fields[i].type === 'radio' ? '' : fields[i].value)));
  // A pass's small diagram is a button: on paper, only its picture and caption.
  copy.querySelectorAll('button.diagram').forEach(b => {
    const figure = doc.createElement('div');
    figure.className = b.className;
    figure.append(...b.childNodes);
    b.replaceWith(figure);
  });
  copy.querySelectorAll('button, .handles, [aria-live]').forEach(e => e.remove());
  for (const e of [copy, ...copy.querySelectorAll('[id]')]) e.removeAttribute('id');
  copy.hidden = false;
  copy.classList.remove('set-aside');
  return copy;
}

export class Handout {
  /**
   * @param {HTMLElement} root  where the handout goes
   * @param {HTMLButtonElement} button  "Print the lesson"
   * @param {Program} program
   * @param {PageStore} store
   * @param {MomentPlayer} player  shows a moment, as a link does
   * @param {Record<string, HTMLElement>} figures  each figure of the panel by its name, and the canvas
   */
  constructor(root, button, program, store, player, figures) {
    this.root = root;
    this.program = program;
    this.store = store;
    this.player = player;
    this.figures = figures;
    this.built = false;
    this.onPrint = () => {
      this.build();
      window.print();
    };
    this.onBefore = () => this.build();
    this.onAfter = () => this.clear();
    button.addEventListener('click', this.onPrint);
    window.addEventListener('beforeprint', this.onBefore);
    window.addEventListener('afterprint', this.onAfter);
    this.button = button;
  }

  /** Makes the handout, once until it is cleared; the page is left as the reader had it. */
  build() {
    if (this.built || !this.program.running()) return;
    this.built = true;
    const doc = this.root.ownerDocument, state = this.store.state;
    /** @type {Moment} */
    const reading = {frame: state.frame, clipSpace: state.clipSpace, pitch: state.pitch, yaw: state.yaw, pass: state.pass,
                     edge: state.edge, corner: state.corner, polygon: state.polygon, chapter: state.chapter, question: state.question};
    const wasRunning = !state.paused, here = chapterIndex(state.chapter);
    const heading = doc.createElement('h1');
    heading.textContent = text('lesson.handout');
    const about = doc.createElement('p');
    about.textContent = text('lesson.handoutAbout', {count: count(CHAPTERS.length), link: location.href.split('#')[0]});
    /** @type {HTMLElement[]} */
    const sections = [];
    /** @param {number} i */
    const take = i => {
      const chapter = CHAPTERS[i];
      this.program.drawFrame();
      const section = doc.createElement('section');
      section.className = 'handout-chapter';
      const title = doc.createElement('h2');
      title.textContent = text('lesson.numbered', {number: count(i + 1), title: text(/** @type {Key} */ (`chapter.${chapter.id}.title`))});
      const words = doc.createElement('div');
      words.innerHTML = text(/** @type {Key} */ (`chapter.${chapter.id}.text`));
      const shown = doc.createElement('div');
      shown.className = 'handout-figures';
      shown.append(picture(doc, /** @type {HTMLCanvasElement} */ (this.figures.canvas), text('page.picture')));
      for (const name of chapter.figures) shown.append(copyOf(this.figures[name]));
      section.append(title, words, shown);
      sections[i] = section;
    };
    // The chapter being read as it stands, first; then every other at its own moment.
    if (here >= 0) take(here);
    CHAPTERS.forEach((chapter, i) => {
      if (i === here) return;
      this.player.play(this.player.chapterMoment(chapter.id), {quiet: true});
      take(i);
    });
    const licence = doc.createElement('section');
    licence.className = 'handout-licence';
    licence.append(...licenceWords().map(words => Object.assign(doc.createElement('p'), {textContent: words})));
    const parts = [heading, about, ...sections, licence];
    this.root.replaceChildren(...parts);
    // Back to the reader's moment, as it was.
    this.player.play(reading, {quiet: true});
    this.program.drawFrame();
    if (wasRunning) this.player.resume();
  }

  clear() {
    this.root.replaceChildren();
    this.built = false;
  }

  dispose() {
    this.button.removeEventListener('click', this.onPrint);
    window.removeEventListener('beforeprint', this.onBefore);
    window.removeEventListener('afterprint', this.onAfter);
  }
}
