// The lesson's chapters, in order: each names the moment it speaks of (a frame, a view, a pass and
// its edge, a corner, or a polygon of the learner's) and the figures it speaks of. Their words are
// in the language tables, under chapter.<id>.title, .description and .text.

/**
 * @typedef {object} Chapter
 * @property {string} id  its name in links: #chapter=<id>
 * @property {Partial<import('./links.js').Moment> & {preset?: string}} moment  what it shows; a
 *   preset names one of the program's polygons, shown as the learner's own
 * @property {Figure[]} figures  the figures beside its words; the program's canvas is always there
 */

/** @typedef {'passes' | 'pass' | 'corner' | 'polygon' | 'divideFirst' | 'table' | 'code' | 'pixels' | 'gpu'} Figure */

/** @type {Chapter[]} */
export const CHAPTERS = [
  {id: 'projection', moment: {frame: 60, clipSpace: false, corner: 0}, figures: ['corner']},
  {id: 'inequalities', moment: {frame: 60, clipSpace: true, corner: 0}, figures: ['corner']},
  {id: 'one-edge', moment: {frame: 30, clipSpace: true, pass: 0, edge: 0}, figures: ['passes', 'pass']},
  {id: 'six-planes', moment: {frame: 199, clipSpace: true, pass: 3, edge: 0}, figures: ['passes', 'pass', 'table']},
  {id: 'behind', moment: {frame: 19, clipSpace: false, pass: 0, edge: 0, corner: 1}, figures: ['passes', 'pass', 'corner']},
  {id: 'back-to-world', moment: {frame: 199, clipSpace: false}, figures: ['table']},
  {id: 'divide-first', moment: {frame: 19, clipSpace: false}, figures: ['divideFirst']},
  {id: 'yourself', moment: {frame: 19, clipSpace: false, preset: 'throughZero', pass: 0, edge: 0}, figures: ['polygon', 'passes', 'pass', 'divideFirst']},
  {id: 'write', moment: {frame: 30, clipSpace: false}, figures: ['code', 'passes']},
  {id: 'pixels', moment: {frame: 1413, clipSpace: false, pass: 0, edge: 1}, figures: ['pixels', 'pass', 'table']},
  {id: 'hardware', moment: {frame: 19, clipSpace: false}, figures: ['gpu']},
];

/** @type {Figure[]} the figures that only a chapter shows: the program's page sets them aside */
export const LESSON_ONLY = ['code', 'pixels', 'gpu'];

/**
 * @param {string | null} id a chapter's, or null outside the lesson @param {Figure} figure
 * @returns {boolean} whether the chapter shows the figure
 */
export function chapterShows(id, figure) {
  const chapter = CHAPTERS.find(c => c.id === id);
  return !!chapter && chapter.figures.includes(figure);
}

/** @param {string | null} id @returns {boolean} whether the chapter shows the colours the vertices carry */
export const showsColours = id => chapterShows(id, 'pixels');

/** @param {string | null} id @returns {number} its place in the lesson, or -1 */
export function chapterIndex(id) { return CHAPTERS.findIndex(c => c.id === id); }
