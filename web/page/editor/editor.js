// The code editor of the chapter "Write it yourself": CodeMirror 6, as little of it as the chapter
// needs (line numbers, undo, JavaScript's highlighting and indentation, Tab to indent), bundled apart from the page's script and evaluated only when the chapter first opens.
// It sets window.orlavaneEditorLibrary, which the page's editor module (js/code_editor.js) uses.
//
// Keyboard users leave the editor with Escape and then Tab (or toggle Tab's meaning with Ctrl-M),
// as CodeMirror provides; the chapter says so beside the editor.

import {defaultKeymap, history, historyKeymap, indentWithTab} from '@codemirror/commands';
import {StreamLanguage, bracketMatching, defaultHighlightStyle, indentOnInput, syntaxHighlighting} from '@codemirror/language';
import {javascript} from '@codemirror/legacy-modes/mode/javascript';
import {EditorState} from '@codemirror/state';
import {EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers} from '@codemirror/view';

// JavaScript, highlighted and indented by CodeMirror's small stream mode (the full grammar, with
// TypeScript and JSX, would weigh three times as much).
const javaScript = StreamLanguage.define(javascript);

/**
 * An editor in `parent` holding `doc`.
 * @param {HTMLElement} parent
 * @param {{doc: string, label: string, onChange: (doc: string) => void}} options
 */
function create(parent, {doc, label, onChange}) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      extensions: [
        lineNumbers(), history(), drawSelection(), highlightActiveLine(), indentOnInput(), bracketMatching(),
        javaScript, syntaxHighlighting(defaultHighlightStyle, {fallback: true}), EditorState.tabSize.of(2),
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        EditorView.contentAttributes.of({'aria-label': label}),
        EditorView.updateListener.of(update => { if (update.docChanged) onChange(update.state.doc.toString()); }),
      ],
    }),
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    /** @param {string} text */
    set(text) { view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text}}); },
    /** @param {string} words */
    relabel(words) { view.contentDOM.setAttribute('aria-label', words); },
    focus: () => view.focus(),
    destroy: () => view.destroy(),
  };
}

Object.assign(window, {orlavaneEditorLibrary: {create}});
