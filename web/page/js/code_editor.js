// The code editor of the chapter "Write it yourself": CodeMirror (web/page/editor/), which the page
// holds unrun and runs the first time the chapter opens, so that it costs the rest of the page
// nothing; a plain text field where it cannot start.

import {text} from './i18n.js';

/**
 * @typedef {object} EditorLibraryEditor  what the library's editor gives
 * @property {() => string} text
 * @property {(words: string) => void} set
 * @property {(words: string) => void} relabel
 * @property {() => void} focus
 * @property {() => void} destroy
 */

/** @returns {{create: (parent: HTMLElement, options: {doc: string, label: string, onChange: (doc: string) => void}) => EditorLibraryEditor} | null} */
function editorLibrary() {
  const found = /** @type {any} */ (window).orlavaneEditorLibrary;
  if (found) return found;
  const held = document.getElementById('editor-library');
  if (!held || !held.textContent) return null;
  // The page's own script, held as text: run it as the page's scripts run.
  const script = document.createElement('script');
  script.textContent = held.textContent;
  document.head.appendChild(script);
  script.remove();
  return /** @type {any} */ (window).orlavaneEditorLibrary || null;
}

export class CodeEditor {
  /**
   * @param {HTMLElement} parent  where the editor goes
   * @param {string} doc  its text to start with
   * @param {(doc: string) => void} onChange
   */
  constructor(parent, doc, onChange) {
    this.parent = parent;
    /** @type {EditorLibraryEditor | null} */
    this.editor = null;
    /** @type {HTMLTextAreaElement | null} */
    this.field = null;
    let library = null;
    try {
      library = editorLibrary();
    } catch (e) {
      console.warn(`the code editor could not start: ${e}`);
    }
    if (library) {
      this.editor = library.create(parent, {doc, label: text('code.editorLabel'), onChange});
    } else {
      const field = this.field = document.createElement('textarea');
      field.className = 'code-plain';
      field.spellcheck = false;
      field.value = doc;
      field.setAttribute('aria-label', text('code.editorLabel'));
      field.addEventListener('input', () => onChange(field.value));
      parent.replaceChildren(field);
    }
  }

  /** @returns {boolean} whether it is the plain text field */
  get plain() { return !this.editor; }

  /** @returns {string} */
  text() { return this.editor ? this.editor.text() : /** @type {HTMLTextAreaElement} */ (this.field).value; }

  /** @param {string} words */
  set(words) {
    if (this.editor) this.editor.set(words);
    else /** @type {HTMLTextAreaElement} */ (this.field).value = words;
  }

  /** Says what it is in the language now in use. */
  relabel() {
    if (this.editor) this.editor.relabel(text('code.editorLabel'));
    else /** @type {HTMLTextAreaElement} */ (this.field).setAttribute('aria-label', text('code.editorLabel'));
  }

  focus() { (this.editor || /** @type {HTMLTextAreaElement} */ (this.field)).focus(); }

  dispose() {
    if (this.editor) this.editor.destroy();
    this.parent.replaceChildren();
  }
}
