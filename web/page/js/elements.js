// The page's elements, found by id or selector and checked to be of the kind the part that uses
// them expects: a markup that changed under the script stops the page at once, naming the
// element, instead of failing later where the element is used.

/**
 * @template {abstract new (...args: any) => Element} T
 * @param {Document} doc
 * @param {string} id
 * @param {T} type  the element's class: HTMLButtonElement, HTMLCanvasElement, ...
 * @returns {InstanceType<T>}
 */
export function byId(doc, id, type) {
  return checked(doc.getElementById(id), `#${id}`, type);
}

/**
 * @template {abstract new (...args: any) => Element} T
 * @param {ParentNode} root
 * @param {string} selector
 * @param {T} type
 * @returns {InstanceType<T>}
 */
export function byQuery(root, selector, type) {
  return checked(root.querySelector(selector), selector, type);
}

/**
 * @template {abstract new (...args: any) => Element} T
 * @param {Element | null} element @param {string} name @param {T} type @returns {InstanceType<T>}
 */
function checked(element, name, type) {
  if (!(element instanceof type)) {
    const found = /** @type {Element | null} */ (element);
    throw new Error(`the page's ${name} is ${found ? found.tagName.toLowerCase() : 'missing'}, not ${type.name}`);
  }
  return /** @type {InstanceType<T>} */ (element);
}
