// The page's one status line: what the program and the page last had to say, read out politely
// by a screen reader (the element is a live region of role status).

export class StatusLine {
  /** @param {HTMLElement} element */
  constructor(element) {
    this.element = element;
  }

  /** @param {string} text */
  say(text) {
    this.element.classList.remove('ended');
    this.element.textContent = text;
  }

  /** Says that the program has ended, in the line's alarm colour. @param {string} text */
  ended(text) {
    this.element.classList.add('ended');
    this.element.textContent = text;
  }
}
