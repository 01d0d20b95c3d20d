// Bringing an element into view, and giving it the focus, without ever scrolling a page that has
// this one in a frame: a browser scrolls every scrolling ancestor, the host page's too, for
// scrollIntoView and for a focus that scrolls. Framed (an embed, a course's package), the page
// scrolls only itself.

/** @returns {boolean} whether the page is in a frame of another */
export function framed() {
  try {
    return window.self !== window.top;
  } catch (e) {
    return true;  // a host that forbids even the question
  }
}

/**
 * Whether the element the key went to uses it itself: a text field, a list, an editor take every
 * key; a radio button or a check box the arrows. (Controls that use a key the page's own way, the
 * stepper or a vertex's handle, have kept it from its default already.)
 * @param {EventTarget | null} target @param {string} key @returns {boolean}
 */
function takesKey(target, key) {
  const element = target instanceof Element ? target : null;
  if (!element) return false;
  if (element.closest('textarea, select, [contenteditable], .cm-editor')) return true;
  if (!(element instanceof HTMLInputElement)) return false;
  return element.type === 'radio' || element.type === 'checkbox' ? key.startsWith('Arrow') : true;
}

// How far a key scrolls the page: down (or right) positive.
const SCROLL_KEYS = {ArrowDown: [0, 40], ArrowUp: [0, -40], ArrowRight: [40, 0], ArrowLeft: [-40, 0], PageDown: [0, 0.9], PageUp: [0, -0.9],
                     End: [0, Infinity], Home: [0, -Infinity]};

/**
 * Keeps the page's scrolling its own when it is in a frame: a wheel, or a key, that would scroll
 * past its ends does not go on to scroll the host. (The style's overscroll-behavior keeps the
 * wheel's; the keys the page scrolls with itself, as the browser would have, where no control of
 * the page takes them.)
 * @returns {() => void} what undoes it
 */
export function containScrolling() {
  if (!framed()) return () => {};
  document.documentElement.style.overscrollBehavior = 'contain';
  const onKey = (/** @type {KeyboardEvent} */ event) => {
    const by = /** @type {Record<string, number[]>} */ (SCROLL_KEYS)[event.key];
    if (!by || event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey || takesKey(event.target, event.key)) return;
    event.preventDefault();
    const page = innerHeight, [x, y] = by;
    if (Math.abs(y) === Infinity) window.scrollTo(scrollX, y > 0 ? document.documentElement.scrollHeight : 0);
    else window.scrollBy(x, Math.abs(y) < 1 ? y * page : y);
  };
  window.addEventListener('keydown', onKey);
  return () => window.removeEventListener('keydown', onKey);
}

/** Scrolls the page itself (and nothing around it) so that the element is in view. @param {Element} element */
export function bringIntoView(element) {
  if (!framed()) {
    element.scrollIntoView({block: 'nearest'});
    return;
  }
  const box = element.getBoundingClientRect();
  if (box.top < 0) window.scrollBy(0, box.top);
  else if (box.bottom > innerHeight) window.scrollBy(0, Math.min(box.top, box.bottom - innerHeight));
}

/** Gives the element the focus and brings it into view, the page itself only. @param {HTMLElement} element */
export function focusInView(element) {
  element.focus({preventScroll: true});
  bringIntoView(element);
}
