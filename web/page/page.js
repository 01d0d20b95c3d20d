// The page around the program: the Module that the program's script takes up, with the hooks
// through which the panel and the lesson follow the frames; the status line; a button for each
// of the program's keys; full screen; and the words that stand for the picture.
//
// Conventions
//   - The buttons reach the program as its keys do, through its keyboard callback with the key's
//     own code (Module.orlavaneGlut.pressKey): the program cannot tell a button from its key.
//   - A button pressed with a pointer gives the focus back, so that the next space is the
//     program's; pressed from the keyboard it keeps the focus.
//   - In full screen, Esc is the browser's: it leaves full screen, and does not quit.

var OrlavanePage = (function() {
  var KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_BACKSLASH = 92;
  var DESCRIPTIONS = {
    world: 'World view: the whole square as a red outline, the part of it inside the frustum as a thick ' +
           'blue outline, the frustum as a green wireframe, and the x, y and z axes in red, green and blue.',
    clip: 'Clip-space view: the square after projection as a red outline, the clipped polygon as a thick ' +
          'blue outline, and the frustum carried through the projection as the green cube from -1 to 1.',
  };

  var page = {module: null, elements: {}, view: null, paused: null};

  function glut() { return page.module.orlavaneGlut; }

  function press(code) {
    if (glut()) glut().pressKey(code);
  }

  // A click from a pointer leaves no focus behind; one from the keyboard (no pointer, detail 0)
  // keeps it on the button.
  function onPress(button, action) {
    button.addEventListener('click', function(event) {
      action();
      if (event.detail > 0) button.blur();
    });
  }

  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }

  function toggleFullscreen() {
    var stage = page.elements.stage;
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    var request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    var result = request.call(stage);
    if (result && result.catch) result.catch(function() { say('The browser did not allow full screen here.'); });
  }

  function say(text) { page.elements.status.textContent = text; }

  // The buttons and the picture's words follow the program's state after each frame.
  function followState() {
    var at = page.module._orlavaneView() >> 2, heap = page.module.HEAPF32;
    var clipSpace = heap[at] != 0, paused = heap[at + 3] == 0;
    if (clipSpace !== page.view) {
      page.view = clipSpace;
      page.elements.description.textContent = DESCRIPTIONS[clipSpace ? 'clip' : 'world'];
    }
    if (paused !== page.paused) {
      page.paused = paused;
      page.elements.pause.setAttribute('aria-pressed', String(paused));
    }
  }

  function followFullscreen() {
    var on = fullscreenElement() === page.elements.stage;
    page.elements.fullscreen.setAttribute('aria-pressed', String(on));
    page.elements.fullscreen.textContent = on ? 'Leave full screen' : 'Full screen';
  }

  function ended(status, message) {
    var line = page.elements.status;
    line.className = 'ended';
    line.textContent = message ? message + ' The program ended with status ' + status + '.'
                               : 'The program ended with status ' + status + '. Reload the page to start it again.';
    ['view', 'pause', 'quit'].forEach(function(name) { page.elements[name].disabled = true; });
    Lesson.ended();
  }

  function start(doc) {
    var $ = function(id) { return doc.getElementById(id); };
    var e = page.elements = {
      stage: $('stage'), status: $('status'), description: $('canvas-description'), view: $('view-button'),
      pause: $('pause-button'), fullscreen: $('fullscreen-button'), quit: $('quit-button'),
    };
    ClipperPanel.build($('panel'), $('panel-toggle'));
    var module = page.module = {
      canvas: $('canvas'),
      onRuntimeInitialized: function() {
        say('Running. Keys work as soon as the page is open.');
        Lesson.started();
      },
      onFrameStart: function() { Lesson.frameStarting(); },
      onFrameDrawn: function() {
        Lesson.frameDrawn();
        ClipperPanel.update(module);
        followState();
      },
      onProgramExit: ended,
    };
    Lesson.build(doc, module);

    onPress(e.view, function() { press(KEY_SPACE); });
    onPress(e.pause, function() { press(KEY_BACKSLASH); });
    onPress(e.quit, function() { press(KEY_ESCAPE); });
    if (document.fullscreenEnabled || document.webkitFullscreenEnabled) {
      onPress(e.fullscreen, toggleFullscreen);
      doc.addEventListener('fullscreenchange', followFullscreen);
      doc.addEventListener('webkitfullscreenchange', followFullscreen);
      followFullscreen();
    } else {
      e.fullscreen.hidden = true;
    }
    // Seen first, before the program's listener: in full screen, Esc only leaves it.
    window.addEventListener('keydown', function(event) {
      if (event.key == 'Escape' && fullscreenElement()) event.stopImmediatePropagation();
    }, true);
    return module;
  }

  return {start: start, state: page};
})();
