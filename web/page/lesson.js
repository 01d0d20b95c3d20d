// The lesson around the program: which frame is on the canvas, one frame back and one on, going to
// any frame, a link to the moment on the screen, and what a pipeline that divides by w before
// clipping would draw. The frames are the program's own: the scene is put at a frame by replaying
// its animation step (orlavaneGoToFrame, web/page/entry_points.cpp), and the view and the pause go
// through the program's own keys.
//
// Conventions
//   - A frame number counts the animation steps since the start; frame 0 is the compiled-in start.
//   - A moment is a frame, a view and the camera's two angles. Its link is the page's address with
//     #frame=N&view=world|clip&pitch=P&yaw=Y, the angles in degrees as the program stores them,
//     written with the fewest digits that read back to the same single-precision float. Keys left
//     out take the start's values.
//   - Time is the learner's to move only while the program is paused.
//   - Window coordinates in the divide-first diagram are x and y after the division by w: the
//     window is -1..1 both ways, y up.

var Lesson = (function() {
  var KEY_SPACE = 32, KEY_BACKSLASH = 92;
  var STEPS_PER_SLICE = 250000;  // a long jump replays this many steps per task, so the page answers
  var SEARCH_LIMIT = 100000;     // frames looked through for the next where dividing first is wrong
  var DIAGRAM_SIZE = 200, DIAGRAM_REACH = 1.15;
  var COLOUR_RIGHT = '#0645d8', COLOUR_FIRST = '#a000a0';

  var lesson = {
    module: null,
    elements: {},
    lastFrame: 0,
    shownFrame: -1,
    pauseAt: -1,        // for tests: the live run pauses itself when it reaches this frame
    jump: null,         // the long jump under way: {target, token}
    jumps: 0,
    linkPending: null,  // a moment to show before the first frame
    lastDivideFirst: null,
    divideFirst: null,  // the last block read, for tests
  };

  function glut() { return lesson.module && lesson.module.orlavaneGlut; }
  function running() { return !!(glut() && glut().running); }
  function frame() { return lesson.module._orlavaneFrame(); }

  function view() {
    var at = lesson.module._orlavaneView() >> 2, heap = lesson.module.HEAPF32;
    return {clipSpace: heap[at] != 0, pitch: heap[at + 1], yaw: heap[at + 2], animating: heap[at + 3] != 0};
  }

  function say(text) { lesson.elements.status.textContent = text; }

  // --- Links

  // The fewest decimal digits that read back to the same float.
  function floatText(value) {
    if (Object.is(value, -0)) return '-0';
    for (var digits = 1; digits <= 9; ++digits) {
      var text = String(Number(value.toPrecision(digits)));
      if (Math.fround(Number(text)) === value) return text;
    }
    return String(value);
  }

  function momentText(moment) {
    return 'frame=' + moment.frame + '&view=' + (moment.clipSpace ? 'clip' : 'world') +
           '&pitch=' + floatText(moment.pitch) + '&yaw=' + floatText(moment.yaw);
  }

  function currentMoment() {
    var v = view();
    return {frame: frame(), clipSpace: v.clipSpace, pitch: v.pitch, yaw: v.yaw};
  }

  function linkTo(moment) { return location.href.split('#')[0] + '#' + momentText(moment); }

  // Reads a fragment: {moment} when every part is understood, {problems} naming each part that
  // is not, or null for none at all.
  function parseFragment(hash) {
    var text = hash.charAt(0) == '#' ? hash.slice(1) : hash;
    if (!text) return null;
    var moment = {frame: 0, clipSpace: false, pitch: 0, yaw: 0}, seen = Object.create(null), problems = [];
    var number = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
    text.split('&').forEach(function(part) {
      var equals = part.indexOf('='), key = equals < 0 ? part : part.slice(0, equals), value;
      try {
        value = equals < 0 ? null : decodeURIComponent(part.slice(equals + 1));
        key = decodeURIComponent(key);
      } catch (e) {
        problems.push('"' + part + '" is not readable');
        return;
      }
      if (seen[key]) {
        problems.push(key + ' is given twice');
        return;
      }
      seen[key] = true;
      if (key == 'frame') {
        var n = /^\d+$/.test(value || '') ? Number(value) : NaN;
        if (n >= 0 && n <= lesson.lastFrame) moment.frame = n;
        else problems.push('frame=' + value + ' is not a frame from 0 to ' + lesson.lastFrame);
      } else if (key == 'view') {
        if (value == 'world' || value == 'clip') moment.clipSpace = value == 'clip';
        else problems.push('view=' + value + ' is neither world nor clip');
      } else if (key == 'pitch' || key == 'yaw') {
        var degrees = number.test(value || '') ? Math.fround(Number(value)) : NaN;
        if (isFinite(degrees)) moment[key] = degrees;
        else problems.push(key + '=' + value + ' is not a number of degrees');
      } else {
        problems.push('"' + key + '" is not part of a moment');
      }
    });
    return problems.length ? {problems: problems} : {moment: moment};
  }

  // The address follows the moment while paused (not during a long jump, whose frames are on the
  // way); while the program runs it has no fragment.
  function followAddress() {
    if (lesson.jump || !history.replaceState) return;
    var wanted = view().animating ? '' : '#' + momentText(currentMoment());
    if (location.hash == wanted) return;
    try {
      history.replaceState(history.state, '', location.href.split('#')[0] + wanted);
    } catch (e) {}  // an address that cannot change: the Copy link button still gives the link
  }

  function copyLink() {
    var link = linkTo(currentMoment());
    var done = function() { say('Copied the link to this moment: ' + link); };
    var shown = function() { say('The link to this moment (copy it from here): ' + link); };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(done, shown);
    else shown();
  }

  // --- Time

  function ensurePaused() {
    if (view().animating) glut().pressKey(KEY_BACKSLASH);
  }

  // Puts the scene at frame n; a long jump beyond the snapshots kept so far goes in slices, one per
  // task, saying how far it has come. then() runs once the frame is reached.
  function goTo(n, then) {
    var token = {};
    lesson.jump = {target: n, token: token};
    var slice = function() {
      if (!lesson.jump || lesson.jump.token !== token || !running()) return;
      if (view().animating) {  // resumed meanwhile: the learner has taken time back
        lesson.jump = null;
        return;
      }
      var start = Math.max(lesson.module._orlavaneFarthestKept(), frame() <= n ? frame() : 0);
      var to = n - start > STEPS_PER_SLICE ? start + STEPS_PER_SLICE : n;
      lesson.module._orlavaneGoToFrame(to);
      if (to < n) {
        say('Going to frame ' + n + '\u2026 ' + Math.floor(100 * to / n) + '%');
        setTimeout(slice, 0);
        return;
      }
      lesson.jump = null;
      lesson.jumps++;
      if (then) then();
    };
    slice();
  }

  function step(by) {
    if (!running() || view().animating) return;
    var n = frame() + by;
    if (n >= 0 && n <= lesson.lastFrame) goTo(n);
  }

  function goToTyped(event) {
    event.preventDefault();
    if (!running() || view().animating) return;
    var text = lesson.elements.goField.value.trim();
    var n = /^\d+$/.test(text) ? Number(text) : NaN;
    if (!(n >= 0 && n <= lesson.lastFrame)) {
      say('Frames run from 0 to ' + lesson.lastFrame + '.');
      return;
    }
    goTo(n, function() { say('Frame ' + n + '.'); });
  }

  function nextDifference() {
    if (!running() || view().animating) return;
    var found = lesson.module._orlavaneNextDifference(SEARCH_LIMIT);
    say(found < 0 ? 'No frame in the next ' + SEARCH_LIMIT + ' where dividing first draws another polygon.'
                  : 'Frame ' + found + ': dividing first draws another polygon.');
  }

  // Shows a moment paused: the pause and the view through the program's keys, the frame by replay,
  // the camera's angles as they are written.
  function showMoment(moment) {
    ensurePaused();
    goTo(moment.frame, function() {
      if (view().clipSpace != moment.clipSpace) glut().pressKey(KEY_SPACE);
      lesson.module._orlavaneSetViewAngles(moment.pitch, moment.yaw);
      say('Showing frame ' + moment.frame + ' of the link, paused: press backslash to go on from there.');
    });
  }

  // A link opened, or a fragment typed into the address of the open page.
  function takeFragment(hash) {
    var parsed = parseFragment(hash);
    var note = lesson.elements.linkNote;
    if (!parsed) return;
    if (parsed.problems) {
      note.hidden = false;
      note.textContent = 'The link\u2019s moment was not used: ' + parsed.problems.join('; ') + '.';
      return;
    }
    note.hidden = true;
    if (running()) showMoment(parsed.moment);
    else lesson.linkPending = parsed.moment;
  }

  // --- What dividing first would draw

  function readDivideFirst() {
    var module = lesson.module, heap = module.HEAPF32, at = module._orlavaneDivideFirst() >> 2;
    var polygon = function() {
      var count = heap[at++], vertices = [];
      for (var i = 0; i < count; ++i, at += 3) vertices.push([heap[at], heap[at + 1], heap[at + 2]]);
      return vertices;
    };
    var right = polygon(), first = polygon();
    return {right: right, first: first, behind: heap[at], noPoint: heap[at + 1], differs: heap[at + 2] == 1};
  }

  function corners(mask) {
    var n = 0;
    for (var i = 0; i < 4; ++i) n += (mask >> i) & 1;
    return n;
  }

  function sentences(result) {
    var said = [];
    var lone = function(n, one, many) { return n == 1 ? one : ['No', 'One', 'Two', 'Three', 'Four'][n] + many; };
    var zero = corners(result.noPoint), behind = corners(result.behind);
    if (zero) {
      said.push({kind: 'no-point', text: lone(zero, 'A corner has', ' corners have') + ' w = 0: dividing by it gives no' +
                 ' point at all, so dividing first leaves ' + (zero == 1 ? 'that corner' : 'them') + ' out.'});
    }
    if (behind) {
      said.push({kind: 'behind', text: lone(behind, 'A corner is', ' corners are') + ' behind the eye (w < 0):' +
                 ' dividing by w sends ' + (behind == 1 ? 'it' : 'them') + ' to the opposite side, so ' +
                 (result.differs ? 'the polygon clipped after the division (dashed) is not the part of the square in' +
                                   ' view (blue).'
                                 : 'the polygon clipped after the division only happens, here, to come out the same.')});
    }
    if (!zero && !behind) {
      said.push({kind: 'agree', text: 'Every corner is in front of the eye (w > 0), so dividing first draws the' +
                 ' same polygon, to rounding.'});
    }
    return said;
  }

  function drawDivideFirst(result) {
    var canvas = lesson.elements.divideCanvas, ratio = window.devicePixelRatio || 1;
    var size = Math.round(DIAGRAM_SIZE * ratio);
    if (canvas.width != size) canvas.width = canvas.height = size;
    var ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    var half = DIAGRAM_SIZE / 2, scale = half / DIAGRAM_REACH;
    var px = function(v) { return [half + v[0] * scale, half - v[1] * scale]; };
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, DIAGRAM_SIZE, DIAGRAM_SIZE);
    ctx.strokeStyle = '#c8c8c8';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(0, half); ctx.lineTo(DIAGRAM_SIZE, half);
    ctx.moveTo(half, 0); ctx.lineTo(half, DIAGRAM_SIZE);
    ctx.stroke();
    ctx.strokeStyle = '#666666';
    ctx.strokeRect(half - scale, half - scale, 2 * scale, 2 * scale);
    var loop = function(vertices, colour, width, dash) {
      if (!vertices.length) return;
      ctx.strokeStyle = colour;
      ctx.lineWidth = width;
      ctx.setLineDash(dash);
      ctx.beginPath();
      vertices.forEach(function(v, i) { var p = px(v); i ? ctx.lineTo(p[0], p[1]) : ctx.moveTo(p[0], p[1]); });
      ctx.closePath();
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.fillStyle = colour;
      vertices.forEach(function(v) { var p = px(v); ctx.fillRect(p[0] - 2, p[1] - 2, 4, 4); });
    };
    loop(result.right, COLOUR_RIGHT, 3, []);
    loop(result.first, COLOUR_FIRST, 1.5, [5, 3]);
  }

  function sameResult(a, b) { return a && JSON.stringify(a) == JSON.stringify(b); }

  function updateDivideFirst() {
    if (lesson.elements.divideCanvas.offsetParent === null) return;  // the panel is hidden
    var result = readDivideFirst();
    lesson.divideFirst = result;
    if (sameResult(lesson.lastDivideFirst, result)) return;
    lesson.lastDivideFirst = result;
    drawDivideFirst(result);
    var paragraph = lesson.elements.sentence;
    while (paragraph.firstChild) paragraph.removeChild(paragraph.firstChild);
    sentences(result).forEach(function(s, i) {
      var span = document.createElement('span');
      span.setAttribute('data-case', s.kind);
      span.textContent = (i ? ' ' : '') + s.text;
      paragraph.appendChild(span);
    });
  }

  // --- Following the frames

  function frameStarting() {
    if (lesson.linkPending && running()) {
      var moment = lesson.linkPending;
      lesson.linkPending = null;
      showMoment(moment);
    }
    if (lesson.pauseAt >= 0 && frame() == lesson.pauseAt && view().animating) {
      lesson.pauseAt = -1;
      glut().pressKey(KEY_BACKSLASH);
    }
    lesson.module._orlavaneFrameStarting();
  }

  function frameDrawn() {
    lesson.module._orlavaneFrameDrawn();
    var e = lesson.elements, n = frame(), paused = !view().animating;
    if (n != lesson.shownFrame) {
      lesson.shownFrame = n;
      e.frameNumber.textContent = String(n);
    }
    var idle = paused && !lesson.jump;
    e.back.disabled = !idle || n <= 0;
    e.on.disabled = !idle || n >= lesson.lastFrame;
    e.goField.disabled = e.goButton.disabled = e.nextDifference.disabled = !idle;
    e.hint.hidden = paused;
    followAddress();
    updateDivideFirst();
  }

  function ended() {
    lesson.jump = null;
    var e = lesson.elements;
    [e.back, e.on, e.goField, e.goButton, e.nextDifference, e.copy].forEach(function(c) { c.disabled = true; });
  }

  function build(doc, module) {
    lesson.module = module;
    var $ = function(id) { return doc.getElementById(id); };
    var e = lesson.elements = {
      status: $('status'), linkNote: $('link-note'), frameNumber: $('frame-number'), back: $('back-button'),
      on: $('on-button'), goForm: $('go-form'), goField: $('go-frame'), goButton: $('go-button'),
      copy: $('copy-link'), nextDifference: $('next-difference'), hint: $('step-hint'),
      divideCanvas: $('divide-first-canvas'), sentence: $('divide-first-sentence'),
    };
    e.back.addEventListener('click', function() { step(-1); });
    e.on.addEventListener('click', function() { step(1); });
    e.goForm.addEventListener('submit', goToTyped);
    e.copy.addEventListener('click', copyLink);
    e.nextDifference.addEventListener('click', nextDifference);
    window.addEventListener('hashchange', function() { takeFragment(location.hash); });
  }

  // Once the program's runtime is up: the largest frame, and the link the page was opened with.
  function started() {
    lesson.lastFrame = lesson.module._orlavaneLastFrame();
    lesson.elements.goField.max = String(lesson.lastFrame);
    takeFragment(location.hash);
  }

  return {
    build: build, started: started, frameStarting: frameStarting, frameDrawn: frameDrawn, ended: ended,
    parseFragment: parseFragment, floatText: floatText, linkTo: linkTo, currentMoment: currentMoment,
    pauseAtFrame: function(n) { lesson.pauseAt = n; },
    goTo: goTo, state: lesson,
  };
})();
