// The part of GLUT that the program uses, for a page: one window (the page's canvas, with a WebGL
// context), the six callbacks, and a frame loop on the display's refresh.
//
// Conventions
//   - Module.canvas is the window. The page sizes it with CSS (its layout, full screen, or a test
//     acting as a window manager); its size in CSS pixels times devicePixelRatio is the window's
//     size in pixels. The drawing buffer follows it, and each new size reaches the reshape
//     callback before the next frame, as a window manager's resize does. glutInitWindowSize only
//     sets the drawing buffer until the page's size is known.
//   - Lines are drawn devicePixelRatio times as wide as the program asks (rounded, as OpenGL
//     rounds an aliased line's width), so that a high-density screen shows the same picture,
//     sharper, and the thick outline keeps its 3-to-1 look.
//   - Each animation frame of the browser runs the idle callback and then, if a redisplay was
//     asked for, the display callback: one frame per display refresh, as a window gets from a
//     compositor. Module.onFrameStart() and Module.onFrameDrawn(), if the page gives them, run just
//     before and after the display callback.
//   - Keys come from KeyboardEvent.key, the character the keyboard's layout gives, so backslash is
//     92 wherever a layout puts it. Keys that are characters (Latin-1), Esc, Enter, Tab, Backspace
//     and Delete reach the keyboard callback, as in GLUT; keys held with Ctrl, Alt or Meta are the
//     browser's (AltGr, which some layouts need for backslash, counts as a character key). Keys
//     typed into a text field, and space and Enter on a focused button or link (which press it),
//     are the page's. A control on the page can send a key with Module.orlavaneGlut.pressKey(code).
//   - The pointer, through Pointer Events: a mouse's buttons 0, 1 and 2 are GLUT's left, middle and
//     right; a finger or a pen on the screen is the left button. One pointer at a time: while one
//     holds a button, every other (a second finger) is ignored. A press on the canvas captures the
//     pointer until its release, like a window's implicit grab: motion and the release are
//     reported wherever it goes, in window pixels. A release the page does not see (outside
//     the browser: the next event shows the button up), a pointer the browser cancels (it took the
//     gesture), and the window losing focus each end the drag: the held buttons are reported
//     released where the pointer was last seen, so that a later move with no button held turns
//     nothing.
//   - The program ends with exit(): the frame loop and the input stop for good, and
//     Module.onProgramExit(status, reason) tells the page. A failure to make a WebGL context ends it
//     the same way, with status 1 and the reason 'no-webgl'.

var LibraryOrlavaneGlut = {
  $GLUT__deps: ['$GL', '$dynCall', '$runtimeKeepalivePush', '$runtimeKeepalivePop', 'webglSetLineScale'],
  $GLUT: {
    displayMode: 0,
    width: 300,
    height: 300,
    callbacks: {display: 0, reshape: 0, idle: 0, mouse: 0, motion: 0, keyboard: 0},
    signatures: {display: 'v', reshape: 'vii', idle: 'v', mouse: 'viiii', motion: 'vii', keyboard: 'viii'},
    redisplay: false,
    running: false,
    ended: false,
    listeners: [],
    frameRequest: 0,
    framesShown: 0,
    reshapes: 0,
    pendingSize: null,
    resizeObserver: null,
    pointerId: null,   // the pointer that holds buttons, or null
    buttonsHeld: 0,    // GLUT buttons held by it, as bits 1 << button
    lastPointer: [0, 0],

    // Runs a piece of the program; an exit() inside it ends the program.
    run: function(body) {
      if (GLUT.ended) return;
      try {
        body();
      } catch (e) {
        if (e instanceof ExitStatus) {
          GLUT.end(e.status, '');
          return;
        }
        if (e === 'unwind') return;
        throw e;
      }
    },

    end: function(status, message) {
      if (GLUT.ended) return;
      GLUT.ended = true;
      if (GLUT.frameRequest) cancelAnimationFrame(GLUT.frameRequest);
      if (GLUT.resizeObserver) GLUT.resizeObserver.disconnect();
      GLUT.listeners.forEach(function(l) { l.target.removeEventListener(l.type, l.handler, l.options); });
      GLUT.listeners = [];
      if (GLUT.running) runtimeKeepalivePop();
      GLUT.running = false;
      if (Module['onProgramExit']) Module['onProgramExit'](status, message);
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      GLUT.listeners.push({target: target, type: type, handler: handler, options: options});
    },

    call: function(name) {
      var callback = GLUT.callbacks[name];
      if (!callback) return;
      var args = Array.prototype.slice.call(arguments, 1);
      GLUT.run(function() { dynCall(GLUT.signatures[name], callback, args); });
    },

    frame: function() {
      GLUT.frameRequest = 0;
      GLUT.drawFrame();
      if (!GLUT.ended) GLUT.frameRequest = requestAnimationFrame(GLUT.frame);
    },

    // One turn of the frame loop: the idle callback and, if it asked for one, a frame.
    drawFrame: function() {
      if (GLUT.ended) return;
      GLUT.applySize();
      GLUT.call('idle');
      if (!GLUT.redisplay || GLUT.ended) return;
      GLUT.redisplay = false;
      if (Module['onFrameStart']) Module['onFrameStart']();
      GLUT.call('display');
      if (GLUT.ended) return;
      if (!GLUT.framesShown) performance.mark('orlavane-first-frame');
      GLUT.framesShown++;
      if (Module['onFrameDrawn']) Module['onFrameDrawn']();
    },

    // The window's size in pixels: the canvas's CSS size times the device pixel ratio, at least
    // 1 x 1. (Not the observer's device-pixel box, which a browser emulating another ratio, as
    // tests and developer tools do, reports at the screen's own.)
    measure: function() {
      var box = Module['canvas'].getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
      return [Math.max(1, Math.round(box.width * ratio)), Math.max(1, Math.round(box.height * ratio))];
    },

    resized: function(size) {
      GLUT.pendingSize = size;
      GLUT.redisplay = true;
    },

    // A new size takes effect between frames: the drawing buffer, the line scale, then reshape.
    applySize: function() {
      var size = GLUT.pendingSize;
      GLUT.pendingSize = null;
      _webglSetLineScale(window.devicePixelRatio || 1);
      if (!size) return;
      var canvas = Module['canvas'];
      if (size[0] == canvas.width && size[1] == canvas.height && GLUT.reshapes) return;
      canvas.width = size[0];
      canvas.height = size[1];
      GLUT.reshapes++;
      GLUT.call('reshape', size[0], size[1]);
    },

    installResize: function() {
      var remeasure = function() { GLUT.resized(GLUT.measure()); };
      remeasure();
      if (typeof ResizeObserver != 'undefined') {
        GLUT.resizeObserver = new ResizeObserver(remeasure);
        GLUT.resizeObserver.observe(Module['canvas']);
      }
      GLUT.listen(window, 'resize', remeasure);
      // A zoom, or a move to a screen of another density, changes the window's pixels and not
      // always its CSS box.
      var watchRatio = function() {
        var query = window.matchMedia && window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        if (!query || !query.addEventListener) return;
        var changed = function() {
          query.removeEventListener('change', changed);
          if (GLUT.ended) return;
          remeasure();
          watchRatio();
        };
        query.addEventListener('change', changed);
      };
      watchRatio();
    },

    keyCode: function(event) {
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      if ((event.ctrlKey || event.altKey || event.metaKey) && !altGraph) return -1;
      var key = event.key;
      if (key.length == 1) {
        var code = key.charCodeAt(0);
        return code < 256 ? code : -1;
      }
      var named = {'Escape': 27, 'Enter': 13, 'Tab': 9, 'Backspace': 8, 'Delete': 127};
      return named.hasOwnProperty(key) ? named[key] : -1;
    },

    // Keys typed into a field, and space or Enter pressing a focused control, are the page's.
    isPagesKey: function(event) {
      var target = event.target;
      if (!target || !target.tagName) return false;
      if (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName)) return true;
      var control = /^(BUTTON|A|SUMMARY)$/.test(target.tagName) || target.getAttribute('role') == 'button';
      return control && (event.key == ' ' || event.key == 'Enter');
    },

    pressKey: function(code) {
      if (!GLUT.running) return;
      GLUT.call('keyboard', code, GLUT.lastPointer[0], GLUT.lastPointer[1]);
    },

    // The pointer in window pixels, y down, as GLUT reports it.
    pointer: function(event) {
      var canvas = Module['canvas'];
      var box = canvas.getBoundingClientRect();
      var x = (event.clientX - box.left) * (canvas.width / (box.width || canvas.width));
      var y = (event.clientY - box.top) * (canvas.height / (box.height || canvas.height));
      return [Math.floor(x), Math.floor(y)];
    },

    // The GLUT buttons an event says are down: DOM's buttons bits 1, 2 and 4 are left, right and
    // middle; GLUT's 0, 1 and 2 are left, middle and right. A finger or a pen in contact is bit 1.
    heldIn: function(event) {
      var b = event.buttons;
      return (b & 1 ? 1 : 0) | (b & 4 ? 2 : 0) | (b & 2 ? 4 : 0);
    },

    report: function(button, state, at) {
      GLUT.lastPointer = at;
      GLUT.call('mouse', button, state, at[0], at[1]);
    },

    // Brings the held buttons in line with the event's, reporting each release and then each
    // press at the event's position.
    followButtons: function(event, at) {
      var now = GLUT.heldIn(event);
      for (var b = 0; b < 3; ++b) {
        var bit = 1 << b;
        if ((GLUT.buttonsHeld & bit) && !(now & bit)) {
          GLUT.buttonsHeld &= ~bit;
          GLUT.report(b, 1, at);
        }
      }
      for (var b = 0; b < 3; ++b) {
        var bit = 1 << b;
        if (!(GLUT.buttonsHeld & bit) && (now & bit)) {
          GLUT.buttonsHeld |= bit;
          GLUT.report(b, 0, at);
        }
      }
      if (!GLUT.buttonsHeld) GLUT.pointerId = null;
    },

    // Ends the drag without the pointer's own release: each held button is reported released
    // where the pointer was last seen.
    letGo: function() {
      var at = GLUT.lastPointer;
      for (var b = 0; b < 3; ++b) {
        if (GLUT.buttonsHeld & (1 << b)) GLUT.report(b, 1, at);
      }
      GLUT.buttonsHeld = 0;
      GLUT.pointerId = null;
    },

    isOtherPointer: function(event) { return GLUT.pointerId !== null && event.pointerId !== GLUT.pointerId; },

    installInput: function() {
      var canvas = Module['canvas'];
      // A finger on the canvas turns the camera; it neither scrolls nor zooms the page.
      canvas.style.touchAction = 'none';
      GLUT.listen(window, 'keydown', function(event) {
        if (GLUT.isPagesKey(event)) return;
        var code = GLUT.keyCode(event);
        if (code < 0) return;
        // Character keys and Esc are the program's alone (space does not scroll the page); Enter,
        // Tab, Backspace and Delete also keep their use on the page, so that Tab moves the focus.
        if (event.key.length == 1 || code == 27) event.preventDefault();
        GLUT.pressKey(code);
      });
      GLUT.listen(canvas, 'pointerdown', function(event) {
        if (GLUT.isOtherPointer(event) || !GLUT.heldIn(event)) return;
        // No text selection, no middle-button scrolling. (Not for a finger or a pen, which the
        // canvas's touch-action already keeps from scrolling: WebKit stops a pen's events after it.)
        // That also keeps the press from giving the page the focus: in a frame of another page,
        // the frame takes it here, so that the program's keys come to it.
        if (event.pointerType == 'mouse') event.preventDefault();
        if (window.self !== window.top) window.focus();
        if (GLUT.pointerId === null) {
          GLUT.pointerId = event.pointerId;
          // Its events now come to the canvas wherever the pointer goes, even out of the window.
          try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
        }
        GLUT.followButtons(event, GLUT.pointer(event));
      });
      // The pointer's later events are followed on the window, where they arrive however they are
      // targeted (captured, or not: a browser may drop the capture).
      var follow = function(event) {
        if (GLUT.isOtherPointer(event)) return;
        var at = GLUT.pointer(event);
        if (GLUT.pointerId === null) {
          if (event.type == 'pointermove') GLUT.lastPointer = at;
          return;
        }
        if (event.type == 'pointermove' && GLUT.heldIn(event) == GLUT.buttonsHeld) {
          GLUT.lastPointer = at;
          GLUT.call('motion', at[0], at[1]);
          return;
        }
        GLUT.followButtons(event, at);
      };
      GLUT.listen(window, 'pointermove', follow);
      GLUT.listen(window, 'pointerup', follow);
      GLUT.listen(window, 'pointercancel', function(event) {
        if (GLUT.pointerId !== null && event.pointerId === GLUT.pointerId) GLUT.letGo();
      });
      GLUT.listen(canvas, 'mousedown', function(event) { event.preventDefault(); });
      GLUT.listen(canvas, 'contextmenu', function(event) { event.preventDefault(); });
      GLUT.listen(window, 'blur', function() { GLUT.letGo(); });
      GLUT.listen(document, 'visibilitychange', function() { if (document.hidden) GLUT.letGo(); });
    },
  },

  glutInit: function(argcp, argv) {},

  glutInitDisplayMode: function(mode) { GLUT.displayMode = mode; },

  glutInitWindowSize: function(width, height) {
    GLUT.width = width;
    GLUT.height = height;
  },

  // A page places its canvas itself.
  glutInitWindowPosition: function(x, y) {},

  glutCreateWindow__deps: ['$GLUT'],
  glutCreateWindow: function(title) {
    var canvas = Module['canvas'];
    canvas.width = GLUT.width;
    canvas.height = GLUT.height;
    if (!canvas.hasAttribute('aria-label')) canvas.setAttribute('aria-label', UTF8ToString(title));
    var GLUT_DEPTH = 16;
    var context = 0;
    try {
      context = GL.createContext(canvas, {
        majorVersion: 1,
        minorVersion: 0,
        alpha: false,
        depth: (GLUT.displayMode & GLUT_DEPTH) != 0,
        stencil: false,
        antialias: false,  // OpenGL's lines are aliased unless asked otherwise
        premultipliedAlpha: true,
        preserveDrawingBuffer: false,
      });
    } catch (e) {
      // A browser with WebGL turned off may lack even its names (WebKit: no WebGLRenderingContext).
      context = 0;
    }
    if (!context) {
      GLUT.end(1, 'no-webgl');
      throw 'unwind';
    }
    GL.makeContextCurrent(context);
    return 1;
  },

  glutDisplayFunc: function(func) { GLUT.callbacks.display = func; },
  glutReshapeFunc: function(func) { GLUT.callbacks.reshape = func; },
  glutIdleFunc: function(func) { GLUT.callbacks.idle = func; },
  glutMouseFunc: function(func) { GLUT.callbacks.mouse = func; },
  glutMotionFunc: function(func) { GLUT.callbacks.motion = func; },
  glutKeyboardFunc: function(func) { GLUT.callbacks.keyboard = func; },

  glutPostRedisplay: function() { GLUT.redisplay = true; },

  // The browser shows what was drawn when the frame's task ends.
  glutSwapBuffers: function() {},

  glutGet: function(type) {
    var canvas = Module['canvas'];
    switch (type) {
      case 102: return canvas.width;   // GLUT_WINDOW_WIDTH
      case 103: return canvas.height;  // GLUT_WINDOW_HEIGHT
      case 700: return Math.floor(performance.now());  // GLUT_ELAPSED_TIME
      default: return 0;
    }
  },

  // Never returns: the frame loop and the input take over, and the page stays alive for them.
  // The window's first size, and its first reshape, come before the first frame.
  glutMainLoop__deps: ['$GLUT'],
  glutMainLoop: function() {
    if (GLUT.ended) throw 'unwind';
    GLUT.running = true;
    runtimeKeepalivePush();
    GLUT.installInput();
    GLUT.installResize();
    GLUT.applySize();
    GLUT.redisplay = true;
    Module['orlavaneGlut'] = GLUT;
    if (!GLUT.ended) GLUT.frameRequest = requestAnimationFrame(GLUT.frame);
    throw 'unwind';
  },
};

autoAddDeps(LibraryOrlavaneGlut, '$GLUT');
mergeInto(LibraryManager.library, LibraryOrlavaneGlut);
