// The page in a course's LMS, without a browser: the API found where SCORM's run-time has a content
// object look for it, and the place kept within the suspend data's limit, what does not fit left
// out in order, and whatever comes back read safely.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {SUSPEND_MOST, findApi, readSuspendData, suspendData} from '../../../web/page/js/lms.js';

/** A window with these properties, whose parent is `parent` (itself at the top). */
function fakeWindow(props = {}, parent = null) {
  const win = {...props, opener: null};
  win.parent = parent || win;
  return win;
}

const API_12 = {LMSInitialize: () => 'true', LMSGetValue: () => '', LMSSetValue: () => 'true', LMSCommit: () => 'true', LMSFinish: () => 'true'};
const API_2004 = {Initialize: () => 'true', GetValue: () => '', SetValue: () => 'true', Commit: () => 'true', Terminate: () => 'true'};

describe('finding the API', () => {
  it('is found in the frame itself, a parent or a grandparent, 2004 before 1.2 in the same window', () => {
    const top = fakeWindow({API: API_12});
    assert.equal(findApi(fakeWindow({}, fakeWindow({}, top))).version, '1.2');
    assert.equal(findApi(fakeWindow({API: API_12, API_1484_11: API_2004})).version, '2004');
    // The nearest window wins: a 2004 API in the parent before a 1.2 API at the top.
    assert.equal(findApi(fakeWindow({}, fakeWindow({API_1484_11: API_2004}, top))).version, '2004');
  });

  it('is looked for in the opener, and its parents, when the frames have none', () => {
    const win = fakeWindow();
    win.opener = fakeWindow({}, fakeWindow({API_1484_11: API_2004}));
    assert.equal(findApi(win).version, '2004');
  });

  it('is none without one, past a window of another origin, or up an endless chain of parents', () => {
    assert.equal(findApi(fakeWindow()), null);
    const foreign = {get API_1484_11() { throw new Error('SecurityError'); }};
    foreign.parent = foreign;
    assert.equal(findApi(fakeWindow({}, foreign)), null);
    const win = fakeWindow();
    Object.defineProperty(win, 'opener', {get() { throw new Error('SecurityError'); }});
    assert.equal(findApi(win), null);
    // Each parent a new window, for ever: the search gives up.
    const endless = () => ({get parent() { return endless(); }});
    assert.equal(findApi(/** @type {any} */ (endless())), null);
  });

  it('calls the version\'s own functions', () => {
    const calls = [];
    const record = name => (...args) => { calls.push([name, ...args]); return 'true'; };
    const api = findApi(fakeWindow({API_1484_11: {Initialize: record('Initialize'), GetValue: record('GetValue'), SetValue: record('SetValue'),
                                                   Commit: record('Commit'), Terminate: record('Terminate')}}));
    api.initialize(''); api.get('cmi.suspend_data'); api.set('cmi.exit', 'suspend'); api.commit(); api.finish();
    assert.deepEqual(calls, [['Initialize', ''], ['GetValue', 'cmi.suspend_data'], ['SetValue', 'cmi.exit', 'suspend'], ['Commit', ''], ['Terminate', '']]);
  });
});

describe('the place as suspend data', () => {
  const practice = {kinds: {'edge-case': {box: 2, due: 5, right: 3}}, turn: 9};
  const place = {at: 'frame=19&view=world&pitch=0&yaw=0&pass=left&edge=2&chapter=one-edge', read: 0b101, practice, code: 'c'.repeat(100)};

  it('keeps everything that fits, and reads it back as it was', () => {
    const words = suspendData(place);
    assert.ok(words.length <= SUSPEND_MOST);
    assert.deepEqual(readSuspendData(words), place);
  });

  it('leaves out what does not fit: the code first, then what was answered, then the moment but its chapter', () => {
    const cases = [
      // [the place, the limit, what comes back]
      [{...place, code: 'c'.repeat(5000)}, SUSPEND_MOST, {...place, code: undefined}],
      [{...place, code: 'c'.repeat(5000)}, 130, {at: place.at, read: place.read, practice: undefined, code: undefined}],
      [place, 60, {at: 'chapter=one-edge', read: place.read, practice: undefined, code: undefined}],
      [place, 30, {at: '', read: place.read, practice: undefined, code: undefined}],
    ];
    for (const [kept, most, back] of cases) {
      const words = suspendData(kept, most);
      assert.ok(words.length <= Math.max(most, 30), `${words.length} characters for a limit of ${most}`);
      assert.deepEqual(readSuspendData(words), back, `within ${most} characters`);
    }
  });

  it('reads what is not its own as no place, without an exception', () => {
    for (const words of [undefined, null, '', 'false', '{', '[]', '{"v":2,"at":"","read":0}', '{"v":1,"at":3,"read":0}',
                         '{"v":1,"at":"","read":0.5}', '{"v":1,"at":"","read":"1"}', 'null', 42]) {
      assert.equal(readSuspendData(words), null, `${words}`);
    }
    // Fields of the wrong kind are dropped; the rest is kept.
    assert.deepEqual(readSuspendData('{"v":1,"at":"chapter=behind","read":3,"practice":"x","code":7}'),
                     {at: 'chapter=behind', read: 3, practice: undefined, code: undefined});
  });
});
