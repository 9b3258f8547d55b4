// Drives the game's web page in headless chromium like a phone: a touch window loads the page, a
// touch drag launches the slime, a second visit finds the save of the first, and screenshots of
// portrait and landscape (at rest and while aiming) are written.
//   node page_test.cjs <page folder> <screenshot folder>
// playwright-core comes from NODE_PATH (scripts/test-web sets it); chromium is the system's.
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [pageDir, shotDir] = process.argv.slice(2);
if (!pageDir || !shotDir) {
  console.error('usage: node page_test.cjs <page folder> <screenshot folder>');
  process.exit(2);
}
const PORTRAIT = { width: 412, height: 915 };
const LANDSCAPE = { width: 915, height: 412 };
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

function fail(message) {
  throw new Error(message);
}

// Only the page's own files, read-only, on the loopback address.
function serve(dir) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream' };
  const files = new Map(fs.readdirSync(dir).map((name) => [`/${name}`, path.join(dir, name)]));
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost').pathname;
    const file = files.get(url === '/' ? '/index.html' : url);
    if (!file) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function downloadSize(dir) {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(dir)) {
    const bytes = fs.readFileSync(path.join(dir, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

// One visit: a fresh browser on the same profile, as a player coming back would have.
async function visit(profile, url, viewport, gameFlags) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required'],
    viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  const trace = [];
  page.on('console', (m) => {
    const text = m.text();
    for (const line of text.split('\n')) {
      if (line.startsWith('{"step"')) trace.push(JSON.parse(line));
      else log.push(line);
    }
  });
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  // The game's flags for the test: one trace line per fixed step on the console, and gameFlags.
  await page.addInitScript((flags) => { window.slimeExtraArguments = ['--trace', '/dev/stdout'].concat(flags); }, gameFlags);
  await page.goto(url);
  const cdp = await context.newCDPSession(page);
  return { context, page, log, trace, cdp };
}

async function waitFor(what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (predicate()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail(`timed out after ${seconds} s waiting for ${what}`);
}

async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

// Presses at `from`, drags to `to` in small moves, screenshots while aiming, releases.
async function drag(v, from, to, aimShot) {
  await touch(v.cdp, 'touchStart', from.x, from.y);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    await touch(v.cdp, 'touchMove', from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await v.page.waitForTimeout(30);
  }
  await v.page.waitForTimeout(300);
  if (aimShot) await v.page.screenshot({ path: aimShot });
  await touch(v.cdp, 'touchEnd', to.x, to.y);
}

async function soundState(page) {
  return page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
}

function slime(step) {
  return step.objects.find((o) => o.name === 'slime');
}

// The slime is launched when, within two seconds of the release, it moves well away from where it
// rested (world units).
async function expectLaunch(v, from, to, aimShot) {
  await waitFor('trace lines of the slime', () => v.trace.length > 0 && slime(v.trace[v.trace.length - 1]), 20);
  await v.page.waitForTimeout(2500);  // let it land and settle
  const rest = slime(v.trace[v.trace.length - 1]).position;
  const before = v.trace.length;
  await drag(v, from, to, aimShot);
  let moved = 0;
  const end = Date.now() + 2000;
  while (Date.now() < end && moved < 1) {
    await v.page.waitForTimeout(50);
    for (const step of v.trace.slice(before)) {
      const o = slime(step);
      if (!o) continue;  // between a fall and the respawn
      const p = o.position;
      moved = Math.max(moved, Math.hypot(p[0] - rest[0], p[1] - rest[1]));
    }
  }
  if (moved < 1)
    fail(`the touch drag did not launch the slime (it moved ${moved.toFixed(3)} units); the page said:\n  ` +
         v.log.slice(-30).join('\n  '));
  return moved;
}

// Time the game's own work per frame (simulation and drawing calls) and the browser's frame interval.
async function frameTimes(page, seconds) {
  return page.evaluate(async (ms) => {
    const work = [];
    const intervals = [];
    const original = Browser.mainLoop.runIter;
    Browser.mainLoop.runIter = function (func) {
      const t = performance.now();
      original.call(this, func);
      work.push(performance.now() - t);
    };
    let last = performance.now();
    const end = last + ms;
    await new Promise((resolve) => {
      function tick(now) {
        intervals.push(now - last);
        last = now;
        if (now < end) requestAnimationFrame(tick); else resolve();
      }
      requestAnimationFrame(tick);
    });
    Browser.mainLoop.runIter = original;
    const mean = (a) => a.reduce((s, x) => s + x, 0) / Math.max(a.length, 1);
    const sorted = work.slice().sort((a, b) => a - b);
    return { frames: work.length, meanWork: mean(work), p95Work: sorted[Math.floor(sorted.length * 0.95)] || 0,
             meanInterval: mean(intervals.slice(1)) };
  }, seconds * 1000);
}

function expectCleanLog(log) {
  const bad = log.filter((l) => /^(error:|page error:)|Aborted|RuntimeError|exception/i.test(l));
  if (bad.length) fail('the page reported errors:\n  ' + bad.join('\n  '));
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  const size = downloadSize(pageDir);
  console.log(`page download: ${mb(size.raw)}, ${mb(size.gzipped)} gzipped`);
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slime-web-profile-'));
  try {
    // First visit: a new game in a portrait phone, started straight in the first level (the
    // screens before it are the second visit's).
    let v = await visit(profile, url, PORTRAIT, ['--level', '1']);
    await waitFor('the game to start (a new save)', () => v.log.includes('creat new save'), 60);
    if (v.log.includes('load save')) fail('the first visit found a save it cannot have');
    await v.page.waitForFunction(() => document.getElementById('loading').style.display === 'none');
    await waitFor('the new save to be stored in the browser', () => v.log.includes('save stored'), 10);
    await waitFor('the slime', () => v.trace.some(slime), 20);
    await v.page.waitForTimeout(2000);
    await v.page.screenshot({ path: path.join(shotDir, 'portrait.png') });
    // Browsers hold sound back until the first touch: here the drag.
    const soundBefore = await soundState(v.page);
    const movedPortrait = await expectLaunch(v, { x: 180, y: 620 }, { x: 250, y: 470 },
                                             path.join(shotDir, 'portrait-aiming.png'));
    console.log(`portrait: the touch drag launched the slime (${movedPortrait.toFixed(2)} units)`);
    const soundAfter = await soundState(v.page);
    if (soundBefore !== 'suspended') fail(`sound ran before any touch (${soundBefore}): the browser's autoplay rule is not in force`);
    if (soundAfter !== 'running') fail(`sound did not start on the first touch (audio ${soundBefore} before, ${soundAfter} after)`);
    console.log(`sound: ${soundBefore} until the first touch, then ${soundAfter}`);
    const times = await frameTimes(v.page, 3);
    console.log(`frame: game work ${times.meanWork.toFixed(2)} ms mean, ${times.p95Work.toFixed(2)} ms 95th percentile; ` +
                `browser frame interval ${times.meanInterval.toFixed(2)} ms (${times.frames} frames)`);

    // Turned to landscape: the canvas follows, and the drag still works.
    await v.page.waitForTimeout(2500);  // the slime lands first
    await v.page.setViewportSize(LANDSCAPE);
    await v.page.waitForTimeout(1000);
    await v.page.screenshot({ path: path.join(shotDir, 'landscape.png') });
    const canvas = await v.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (canvas[0] <= canvas[1]) fail(`the canvas did not turn with the window: ${canvas[0]} x ${canvas[1]} pixels`);
    const movedLandscape = await expectLaunch(v, { x: 420, y: 300 }, { x: 520, y: 170 },
                                              path.join(shotDir, 'landscape-aiming.png'));
    console.log(`landscape: the touch drag launched the slime (${movedLandscape.toFixed(2)} units)`);
    expectCleanLog(v.log);
    // The drags moved the slime, not the page.
    const view = await v.page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport.scale }));
    if (view.x !== 0 || view.y !== 0 || view.scale !== 1) fail(`the page scrolled or zoomed: ${JSON.stringify(view)}`);
    // What the first visit leaves in the browser is what the second must find.
    await v.page.waitForFunction(() => !persistState.running && !persistState.again);  // web/pre.js
    const lastSave = await v.page.evaluate(() => Array.from(FS.readFile('/save/gamesave.save')));
    await v.context.close();

    // Second visit: the save of the first is there; the start screen in both orientations.
    v = await visit(profile, url, PORTRAIT, []);
    await waitFor('the game to start again', () => v.log.includes('load save') || v.log.includes('creat new save'), 60);
    if (!v.log.includes('load save') || v.log.includes('creat new save'))
      fail('the second visit did not find the save of the first:\n  ' + v.log.join('\n  '));
    const found = await v.page.evaluate(() => Array.from(FS.readFile('/save/gamesave.save')));
    if (found.length !== lastSave.length || found.some((b, i) => b !== lastSave[i]))
      fail(`the second visit found another save (${found.length} bytes) than the first left (${lastSave.length} bytes)`);
    console.log('second visit: the save of the first was loaded');
    await v.page.waitForTimeout(1500);
    await v.page.screenshot({ path: path.join(shotDir, 'portrait-start.png') });
    await v.page.setViewportSize(LANDSCAPE);
    await v.page.waitForTimeout(1000);
    await v.page.screenshot({ path: path.join(shotDir, 'landscape-start.png') });
    expectCleanLog(v.log);
    await v.context.close();
    console.log('web test passed; screenshots in ' + shotDir);
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web test failed: ' + e.message);
  process.exit(1);
});
