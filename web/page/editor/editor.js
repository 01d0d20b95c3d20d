/*! The code editor below is CodeMirror 6 (@codemirror/state, view, commands, language and
 * legacy-modes, @lezer/common and highlight, style-mod, w3c-keyname, crelt), MIT License:
 *
 * Copyright (C) 2018-2021 by Marijn Haverbeke <marijn@haverbeke.berlin> and others
 *
 * Permission is hereby granted, free of charge, to any person obtaining a copy of this software and
 * associated documentation files (the "Software"), to deal in the Software without restriction,
 * including without limitation the rights to use, copy, modify, merge, publish, distribute,
 * sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is
 * furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in all copies or
 * substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT
 * NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
 * NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
 * DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT
 * OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
 */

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
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]), EditorView.lineWrapping,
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
