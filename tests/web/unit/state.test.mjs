// The page's one state record: a watcher hears once about each change to the fields it watches,
// and about nothing else.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {Store, initialState} from '../../../web/page/js/state.js';

describe('the state record', () => {
  it('tells each watcher, once per change, which of its fields changed', () => {
    const store = new Store(initialState());
    const heard = [];
    store.watch(['frame', 'paused'], (state, changed) => heard.push([...changed].sort().join()));
    assert.deepEqual(heard, ['frame,paused'], 'a watcher is called at once with the state as it is');
    store.set({frame: 3, clipSpace: true});
    store.set({frame: 3, paused: false});   // neither changes
    store.set({pitch: 2});                  // not watched
    store.set({frame: 4, paused: true});
    assert.deepEqual(heard, ['frame,paused', 'frame', 'frame,paused']);
    assert.equal(store.state.clipSpace, true);
  });

  it('takes a change of -0 to 0 as a change, and NaN to NaN as none', () => {
    const store = new Store(initialState());
    let calls = 0;
    store.watch(['pitch'], () => ++calls);
    store.set({pitch: -0});
    store.set({pitch: NaN});
    store.set({pitch: NaN});
    assert.equal(calls, 3);
  });

  it('stops telling a watcher that has stopped, and lets others go on', () => {
    const store = new Store(initialState());
    let a = 0, b = 0;
    const stop = store.watch(['frame'], () => ++a);
    store.watch(null, () => ++b);
    stop();
    store.set({frame: 9});
    assert.deepEqual([a, b], [1, 2]);
  });
});
