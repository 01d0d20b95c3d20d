// Usage: node tests/web/native_match.mjs ENGINE build-web/index.html build/orlavane libframe_probe.so
//
// The page's canvas shows what the native window shows. The page, in the given engine, is put at a
// frame of the motion by the lesson's replay (bit for bit the running program's), in the world view,
// the clip-space view, turned by a drag, and in a window of 400 x 256; the native program, on the
// display in DISPLAY, saves the same frame, its first frames held back by the frame probe until the
// same key, drag or size has reached it. Nothing here waits for a number of frames in a time: both
// sides are brought to the frame exactly. Run it on a private display: tools/with-xvfb.sh.
//
// Both draw the same geometry through different rasterisers (Mesa's llvmpipe natively; in the
// browser SwiftShader, or the engine's own WebGL over Mesa) and the page draws the 3-pixel line as
// quads, so a few pixels may differ: 1 to 2.5% of the lit pixels were seen, and at most 6% may; and
// at least 99% of each picture's lit pixels must find their colour within a pixel in the other. A
// fault in the page's matrices, colours, depth, line width or aspect ratio moves far more: a line 1.4
// times too wide, 18%; a field of view 1 degree off, 55%.

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {ENGINES, launch} from './engines.mjs';
import {Failure, Page, check, waitUntil} from './harness.mjs';
import {Image} from './image.mjs';
import {matchedShare} from './checks/pixels.mjs';

// A left drag that turns the camera by 28.125 degrees of yaw and 22.5 of pitch, in four moves of
// whole pixels, so that the page and the native program add up the same angles.
const TURN = [40, 32];
const CASES = [
  {frame: 5, view: 'world', size: [256, 256]},
  {frame: 150, view: 'world', size: [256, 256]},
  {frame: 60, view: 'clip-space', size: [256, 256]},
  {frame: 60, view: 'turned', size: [256, 256]},
  {frame: 100, view: 'world', size: [400, 256]},
  {frame: 100, view: 'clip-space', size: [400, 256]},
  {frame: 100, view: 'turned', size: [400, 256]},
];

async function webFrame(engine, url, {frame, view, size}) {
  const page = await Page.open(engine, url, {size});
  await page.goTo(frame);
  if (view === 'clip-space') await page.key('space');
  if (view === 'turned') {
    const [x, y] = await page.centre();
    const moves = [1, 2, 3, 4].map(i => ({move: [x + TURN[0] * i / 4, y + TURN[1] * i / 4]}));
    await engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, ...moves, {up: 'left'}]);
  }
  await page.frames(2);
  const picture = await page.still();
  check(await page.frame() === frame, `the page left frame ${frame}`);
  const problems = await page.problems();
  check(problems.length === 0, 'the console reported: ' + problems.join('; '));
  return picture;
}

function xdotool(...args) {
  execFileSync('xdotool', args, {timeout: 15000, stdio: 'ignore'});
}

// The native program's frame number `frame`, read from its back buffer.
async function nativeFrame(program, probe, {frame, view, size}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'orlavane-native-'));
  const inputs = view === 'clip-space' ? 1 : view === 'turned' ? 2 : 0;  // a key; a press and a release
  const env = {...process.env, LD_PRELOAD: probe, ORLAVANE_DUMP_DIR: folder, ORLAVANE_DUMP_FRAMES: `${frame} 1 1`,
               ORLAVANE_START_AFTER_INPUTS: String(inputs)};
  if (size[0] !== 256 || size[1] !== 256) env.ORLAVANE_START_AT_SIZE = `${size[0]} ${size[1]}`;
  const native = spawn(program, [], {env, stdio: 'ignore'});
  const file = path.join(folder, `frame-${String(frame).padStart(5, '0')}.ppm`);
  try {
    const window = await waitUntil(() => {
      // The program's own window (a browser's, closing, could carry the same title), once it is
      // on the screen: before that, a key sent to it or a pointer warped into it is lost.
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(native.pid), '--name', '^Orlavane$'],
                            {timeout: 15000, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']}).split('\n')[0];
      } catch (e) {
        return null;  // none yet, or a window went while xdotool looked
      }
    }, 'the native program\'s window');
    if (size[0] !== 256 || size[1] !== 256) xdotool('windowsize', '--sync', window, String(size[0]), String(size[1]));
    if (view === 'clip-space') xdotool('key', '--window', window, 'space');
    if (view === 'turned') {  // the drag the page got: from the middle, in four equal moves
      xdotool('mousemove', '--window', window, '128', '128', 'mousedown', '1');
      for (let i = 1; i <= 4; ++i) xdotool('mousemove', '--window', window, String(128 + TURN[0] * i / 4), String(128 + TURN[1] * i / 4));
      xdotool('mouseup', '1');
    }
    // The probe writes the file whole before the frame is shown: wait for its full size.
    const bytes = size[0] * size[1] * 3;
    await waitUntil(() => fs.existsSync(file) && fs.statSync(file).size >= bytes, `the native program to save frame ${frame}`);
    return Image.fromPpm(fs.readFileSync(file));
  } finally {
    // Gone for good before the next starts: the next program's window may get this one's id,
    // and a search could find this one's while the display is still taking it down.
    const exited = new Promise(resolve => native.exitCode !== null ? resolve() : native.once('exit', resolve));
    native.kill();
    await exited;
    await waitUntil(() => !programWindows(), 'the native program\'s window to go');
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// Whether a window titled Orlavane is on the display.
function programWindows() {
  try {
    return execFileSync('xdotool', ['search', '--name', '^Orlavane$'], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']}).trim() !== '';
  } catch (e) {
    return false;  // xdotool finds none (status 1), or a window went while it looked
  }
}

async function main(args) {
  const [engineName, pageFile, program, probe] = args;
  if (!ENGINES.includes(engineName) || !probe) {
    console.log(`usage: node tests/web/native_match.mjs ${ENGINES.join('|')} build-web/index.html build/orlavane libframe_probe.so`);
    return 2;
  }
  const url = pathToFileURL(path.resolve(pageFile)).href;
  try {
    // The pages first, then the native program, so that no browser window lies over its window
    // when the drag's pointer comes.
    const engine = await launch(engineName);
    const pictures = [];
    try {
      for (const c of CASES) pictures.push(await webFrame(engine, url, c));
    } finally {
      await engine.close();
    }
    CASES.forEach(c => c.picture = pictures.shift());
    for (const c of CASES) {
      console.log(`-- frame ${c.frame}, ${c.view} view, ${c.size[0]} x ${c.size[1]}: the page in ${engineName} and the native window`);
      const native = await nativeFrame(program, probe, c);
      const web = c.picture;
      check(web.width === native.width && web.height === native.height,
            `the page's picture is ${web.width} x ${web.height}, the native one ${native.width} x ${native.height}`);
      const differing = web.differing(native);
      const nativeSide = matchedShare(native, web), webSide = matchedShare(web, native);
      console.log(`   ${nativeSide.lit} lit pixels natively, ${differing} differ; matched within a pixel: ` +
                  `${(100 * nativeSide.share).toFixed(1)}% of the native picture's, ${(100 * webSide.share).toFixed(1)}% of the page's`);
      check(differing <= 0.06 * nativeSide.lit, `${differing} of ${nativeSide.lit} pixels differ`);
      check(nativeSide.share >= 0.99 && webSide.share >= 0.99, 'the pictures do not match');
    }
  } catch (e) {
    console.log(e instanceof Failure ? `FAIL: ${e.message}` : `FAIL: ${e.stack || e}`);
    return 1;
  }
  console.log('PASS');
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
