// The web build in a real headless chromium, as a phone held sideways would
// run it: loads with no console error and draws the menu; a first visit
// fetches each file once, compressed, at most 1 MB in all; the first tap
// starts the sound and goes full screen; taps go to the race settings and a
// race; two fingers hold CLUTCH and THROTTLE and the revs
// rise; a hidden tab or an upright phone pauses the race; a changed setting
// survives a reload, a copy to IndexedDB that aborts and a session that could
// not read the saved settings; a sound switch just before a reload is kept;
// the backup is offered as a download and a picked one restored, a damaged
// one refused; the settings' QUALITY FAST draws one pixel per CSS pixel, kept
// over a reload; a run raced by touch to its finish is a best kept in
// IndexedDB with its recording, whose ghost rides the next run after a reload;
// with the server gone the service worker still starts the game, after a
// browser restart too, with the setting kept; a new build
// replaces the worker's copy with its own files even where the server lets
// the browser keep the old ones; and no console warning in the whole session
// but those the checks provoke.
//   node tests/web/browser_test.js BUILD_WEB_DIR [OUT_DIR] [--measure] [--dpr N]
// --measure also prints the game's own work per frame in each view (menu,
// countdown, garage, run, result) on a processor four times slower, and the
// slow-network first visit again with that processor; --dpr N sets the device
// pixel ratio (3). Figures only: the budgets are 8 ms mean, 12 ms at 95 %.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, removeProfile } = require('./cdp');
const { decode, colourStats, crop } = require('./png');
const { serve } = require('../../scripts/web-serve');

const webDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] && !process.argv[3].startsWith('--') ? process.argv[3] : 'build/web-test');
const measure = process.argv.includes('--measure');
const dprArg = process.argv.indexOf('--dpr');
const PHONE = { width: 844, height: 390, deviceScaleFactor: dprArg > 0 ? Number(process.argv[dprArg + 1]) : 3, mobile: true };
// The browser's screen is the phone's: a touch past 800 px (the default screen's width) lands too.
const SCREEN = [`--screen-info={${PHONE.width}x${PHONE.height} devicePixelRatio=${PHONE.deviceScaleFactor}}`,
  `--window-size=${PHONE.width},${PHONE.height}`];
// The model of a mid-range phone on a slow network that page-speed audits use.
const SLOW_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const { Checks, sleep } = require('./checks');

const checks = new Checks();
const check = checks.check;

// Console errors and exceptions of a page into `errors`.
function collectErrors(page, errors, where) {
  page.onEvent((m) => {
    if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') {
      errors.push(`${where}: console: ` + m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
    } else if (m.method === 'Runtime.exceptionThrown') {
      errors.push(`${where}: exception: ${m.params.exceptionDetails.text}`);
    } else if (m.method === 'Log.entryAdded' && (m.params.entry.level === 'error' || m.params.entry.level === 'warning')) {
      errors.push(`${where}: log: ${m.params.entry.text}`);
    }
  });
}

// A first visit in an empty profile over the slow network (and, with `cpu`,
// a slower processor): the first frame's time is printed; the loading bar
// must not be full before the game's last byte has arrived.
async function slowFirstVisit(browser, base, cpu, errors) {
  const { browserContextId } = await browser.send('Target.createBrowserContext');
  try {
    const page = await browser.newPage(browserContextId);
    collectErrors(page, errors, 'slow first visit');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', SLOW_NETWORK);
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (cpu > 1) await page.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    // Every width the bar takes, with its time.
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(function () {
      window.dragbikeBar = [];
      new MutationObserver((list) => list.forEach((m) => {
        if (m.target.id === 'fill') window.dragbikeBar.push([performance.now(), parseFloat(m.target.style.width) || 0]);
      })).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
    })();` });
    await page.send('Page.navigate', { url: base });
    const ms = await page.waitFor('window.dragbikeFirstFrameMs', 90000, 'the first frame over the slow network');
    const r = await page.eval(`({ bar: window.dragbikeBar, ends: performance.getEntriesByType('resource')
      .filter((e) => /dragbike\.(js|wasm|data)$/.test(e.name)).map((e) => e.responseEnd) })`);
    const lastByte = Math.max(...r.ends);
    const full = r.bar.find(([, w]) => w >= 100);
    const at = (pct) => { const b = r.bar.find(([, w]) => w >= pct); return b ? (b[0] / 1000).toFixed(1) + ' s' : 'never'; };
    const rising = r.bar.every(([, w], i) => i === 0 || w >= r.bar[i - 1][1]);
    console.log(`  first visit at ${SLOW_NETWORK.downloadThroughput * 8 / 1e6} Mbps, ${SLOW_NETWORK.latency} ms` +
      `${cpu > 1 ? `, processor ${cpu}x slower` : ''}: first frame ${(ms / 1000).toFixed(2)} s; ` +
      `bar at 25 % ${at(25)}, 50 % ${at(50)}, 75 % ${at(75)}, full ${at(100)}; last byte ${(lastByte / 1000).toFixed(2)} s`);
    check(r.ends.length === 3 && full && full[0] >= lastByte - 50 && rising,
      `the loading bar follows the bytes as they arrive${cpu > 1 ? ' (slower processor)' : ''}`,
      `${r.ends.length} files timed; full at ${full ? full[0].toFixed(0) : 'never'} ms, last byte at ${lastByte.toFixed(0)} ms, rising ${rising}`);
    return { firstFrameMs: ms, lastByteMs: lastByte };
  } finally {
    await browser.send('Target.disposeBrowserContext', { browserContextId });
  }
}

// A browser without WebGL (a phone whose GPU is blocklisted): SDL's software
// renderer draws the whole canvas at the CSS size, and taps land where the
// controls are drawn.
async function withoutWebGL(errors) {
  const b = await Browser.launch(null, [...SCREEN, '--disable-webgl', '--disable-3d-apis']);
  const server = await serve(webDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    const page = await b.newPage();
    collectErrors(page, errors, 'without WebGL');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Page.navigate', { url: base });
    await page.waitFor('window.dragbikeFirstFrameMs', 20000, 'the first frame without WebGL');
    const at = async (name) => JSON.parse(await page.eval(`Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])`));
    const skip = await page.waitFor(`(function () { const r = JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], ['guide_skip'])); return r.shown && r; })()`,
      8000, 'the guide without WebGL');
    await sleep(300);
    const canvas = await page.eval(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    fs.writeFileSync(path.join(outDir, 'no_webgl.png'), png);
    const img = decode(png);
    // The guide's panel reaches the lower right quarter; the old fault left all but the top-left ninth blank.
    const lowerRight = colourStats(crop(img, 0.5, 0.5, 1, 1));
    const tapAt = async (r, id) => {
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: r.x + r.w / 2, y: r.y + r.h / 2, id }] });
      await sleep(80);
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(300);
    };
    await tapAt(skip, 1);
    const skipped = !(await at('guide_skip')).shown;
    await tapAt(await at('btn_race'), 2);
    const raced = await page.waitFor(`JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], ['dist_far'])).shown`, 3000, 'the race settings')
      .then(() => true, () => false);
    const top = await at('');
    check(top.software && canvas[0] === PHONE.width && canvas[1] === PHONE.height && lowerRight.colours >= 20 && skipped && raced,
      'without WebGL the software renderer draws the whole page and taps land on what it drew',
      `software ${top.software}, canvas ${canvas[0]}x${canvas[1]}, lower right ${JSON.stringify(lowerRight)}, SKIP took ${skipped}, RACE took ${raced}`);
  } finally {
    await b.close();
    server.close();
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of ['index.html', 'dragbike.js', 'dragbike.wasm', 'dragbike.data', 'sw.js']) {
    if (!fs.existsSync(path.join(webDir, f))) throw new Error(`${webDir}/${f} is missing: build the web version first`);
  }
  // One profile for both runs of the browser: the second is a restart.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dragbike-chromium-'));
  const launch = () => Promise.race([Browser.launch(profile, SCREEN),
    sleep(20000).then(() => { throw new Error('no answer in 20 s'); })]);
  let browser;
  try {
    browser = await launch();
  } catch (e) {
    removeProfile(profile);
    console.log(`SKIPPED: web browser test: chromium cannot start (${e.message.split('\n')[0]})`);
    return 0;
  }
  // Every file the server sends, with its bytes on the wire and encoding.
  const sent = [];
  const server = await serve(webDir, 0, '127.0.0.1', 'no-cache', null, (file, bytes, encoding, accepts) =>
    sent.push({ file, bytes, encoding, accepts }));
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log(`web browser test: ${browser.version} on ${base}`);
  try {
    const timings = {};
    const errors = [], warnings = [];
    let page;
    const openPage = async () => {
      page = await browser.newPage();
      page.onEvent((m) => {
        if (m.method === 'Runtime.consoleAPICalled' && (m.params.type === 'error' || m.params.type === 'assert')) {
          errors.push('console: ' + m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
        } else if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'warning') {
          warnings.push(m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
        } else if (m.method === 'Runtime.exceptionThrown') {
          const d = m.params.exceptionDetails;
          errors.push('exception: ' + (d.exception && d.exception.description ? d.exception.description : d.text));
        } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
          errors.push(`log: ${m.params.entry.text} ${m.params.entry.url || ''}`);
        } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'warning') {
          warnings.push(`log (${m.params.entry.source}): ${m.params.entry.text}`);
        }
      });
      await page.send('Runtime.enable');
      await page.send('Log.enable');
      await page.send('Page.enable');
      await page.send('Emulation.setDeviceMetricsOverride', PHONE);
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    };
    await openPage();

    const inspect = async (name) =>
      JSON.parse(await page.eval(`Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])`));
    const waitShown = async (name, ms) => {
      await page.waitFor(`(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])).shown; } catch (e) { return false; } })()`,
        ms, `${name} on screen`);
      return inspect(name);
    };
    const waitMenu = (what) => page.waitFor(`(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [''])).scene === 'MenuGame'; } catch (e) { return false; } })()`,
      15000, what);
    const centre = (r, id) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2, id, radiusX: 4, radiusY: 4, force: 1 });
    const touch = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const tap = async (name, id) => {
      const r = await waitShown(name, 8000);
      await touch('touchStart', [centre(r, id)]);
      await sleep(80);
      await touch('touchEnd', []);
      await sleep(120);
    };
    const load = async (how) => {
      await page.eval('window.dragbikeFirstFrameMs = undefined, 1').catch(() => {});
      const t0 = Date.now();
      if (how === 'reload') await page.send('Page.reload', { ignoreCache: false });
      else await page.send('Page.navigate', { url: base });
      const ms = await page.waitFor('window.dragbikeFirstFrameMs', 20000, 'the first drawn frame');
      return { pageMs: ms, wallMs: Date.now() - t0 };
    };
    const shot = async (name) => {
      const file = path.join(outDir, name);
      const stats = colourStats(decode(await page.screenshot(file)));
      return { file, stats };
    };
    const notBlank = (s) => s.stats.colours >= 40 && s.stats.topShare < 0.6;
    // --measure: the game's own work per frame (each frame runs inside the
    // browser's main-loop iteration), on a processor four times slower.
    timings.views = {};
    const startWork = () => page.eval(`(function () {
      window.dragbikeWork = [];
      let t0 = 0;
      Module.preMainLoop = () => { t0 = performance.now(); };
      Module.postMainLoop = () => { window.dragbikeWork.push(performance.now() - t0); };
      window.dragbikeWorkFrom = performance.now();
      return 1;
    })()`);
    const stopWork = () => page.eval(`(function () {
      Module.preMainLoop = Module.postMainLoop = undefined;
      const work = window.dragbikeWork.slice().sort((a, b) => a - b);
      const secs = (performance.now() - window.dragbikeWorkFrom) / 1000;
      return { frames: work.length, fps: work.length / secs, meanMs: work.reduce((a, b) => a + b, 0) / work.length,
               p95Ms: work[Math.floor(work.length * 0.95)], maxMs: work[work.length - 1] };
    })()`);
    const report = (view, m) => {
      timings.views[view] = m;
      console.log(`  ${view.padEnd(9)} game work per frame at CPU 4x: mean ${m.meanMs.toFixed(2)} ms, 95% ${m.p95Ms.toFixed(2)} ms, ` +
        `max ${m.maxMs.toFixed(2)} ms, ${m.fps.toFixed(1)} frames/s (budget 8 / 12 ms)`);
    };
    const measureView = async (view) => {
      if (!measure) return;
      await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await startWork();
      await sleep(4000);
      report(view, await stopWork());
      await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    };

    // First visit.
    const first = await load('navigate');
    console.log(`  first drawn frame ${first.pageMs.toFixed(0)} ms after the page started`);
    await waitMenu('the menu scene');
    // The first visit, once the worker holds the offline copy: every file
    // came once, compressed where a compressed copy is beside it, within 1 MB.
    await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.keys()).then((k) =>
        k.length ? caches.open(k[0]).then((c) => c.keys()).then((r) => r.length === 4) : false)`, 15000, 'the first visit\'s offline copy');
    await sleep(1000);  // anything the browser fetches late counts too
    const visit = sent.splice(0);
    const visitBytes = visit.reduce((a, r) => a + r.bytes, 0);
    const twice = visit.filter((r, i) => visit.findIndex((o) => o.file === r.file) !== i).map((r) => r.file);
    const plain = visit.filter((r) => !r.encoding && fs.existsSync(path.join(webDir, r.file + '.gz'))).map((r) => r.file);
    console.log(`  first visit: ${visit.length} requests, ${visitBytes} bytes (${visit.map((r) => `${r.file} ${r.bytes}${r.encoding ? ' ' + r.encoding : ''}`).join(', ')}); the browser takes '${visit[0].accepts}'`);
    check(twice.length === 0 && plain.length === 0 && visitBytes <= 1000000,
      'a first visit fetches each file once, compressed, at most 1 MB in all',
      `fetched again: ${twice.join(' ') || 'none'}; sent uncompressed: ${plain.join(' ') || 'none'}; ${visitBytes} bytes`);
    timings.slowFirstVisit = await slowFirstVisit(browser, base, 1, errors);
    if (measure) timings.slowFirstVisitCpu4 = await slowFirstVisit(browser, base, 4, errors);
    // The first start opens the how-to-play guide over the menu.
    const guided = await waitShown('guide_skip', 5000).then(() => true, () => false);
    check(guided, 'the first start opens the how-to-play guide');
    // A phone is played by touch from its first screen, before any touch.
    const ways = guided && await inspect('guide_controls');
    check(ways && /^Touch: /.test(ways.text), 'the guide on a touch screen names the touch controls before a touch',
      ways ? ways.text : 'no guide');
    await sleep(300);
    // Every device pixel for the checks below (the quality's Auto may give way on a busy machine).
    await page.eval(`Module.ccall('dragbike_render_quality', 'number', ['number'], [1])`);
    await sleep(100);
    const canvas = await page.eval(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
    check(canvas[0] === PHONE.width * PHONE.deviceScaleFactor && canvas[1] === PHONE.height * PHONE.deviceScaleFactor,
      'the canvas fills the page at the device pixel ratio', `${canvas[0]}x${canvas[1]}`);
    const menu = await shot('menu.png');
    check(notBlank(menu), 'menu screenshot is not blank', JSON.stringify(menu.stats));

    // The first tap (skipping the guide): sound starts (browsers hold it
    // until a gesture) and the page goes full screen.
    const soundState = `[dragbikeSound.ctx ? dragbikeSound.ctx.state : 'none', !!document.fullscreenElement]`;
    const before = await page.eval(soundState);
    await tap('guide_skip', 1);
    await measureView('menu');
    await page.waitFor(`dragbikeSound.node && dragbikeSound.ctx.state === 'running'`, 3000, 'the sound running').catch(() => {});
    const after = await page.eval(soundState);
    // Race settings: far distance, then a race.
    await tap('btn_race', 7);
    check(before[0] === 'none' && !before[1] && after[0] === 'running' && after[1],
      'the first tap starts the sound and asks for full screen', `sound ${before[0]} -> ${after[0]}, full screen ${before[1]} -> ${after[1]}`);
    await waitShown('dist_far', 5000);
    const syncsBefore = await page.eval('Module.dragbikeSyncs || 0');
    const farBefore = (await inspect('dist_far')).value;
    await tap(farBefore === 1 ? 'dist_near' : 'dist_far', 2);
    const farAfter = (await inspect('dist_far')).value;
    check(farAfter !== farBefore, 'a tap changes the distance', `dist_far ${farBefore} -> ${farAfter}`);
    await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsBefore}`, 5000, 'the store copied to IndexedDB');
    await tap('btn_start_race', 3);
    const clutch = await waitShown('clutch', 8000);
    check((await inspect('')).scene === '2k', 'a tap on RACE starts a race');

    // Two thumbs: the clutch, then the throttle it shows, held together.
    await touch('touchStart', [centre(clutch, 11)]);
    const throttle = await waitShown('throttle', 3000);
    await touch('touchStart', [centre(clutch, 11), centre(throttle, 12)]);
    await sleep(150);
    const revs0 = (await inspect('sliPhanTramTocDo')).scaleX;
    await sleep(700);
    const revs1 = (await inspect('sliPhanTramTocDo')).scaleX;
    const stillHeld = (await inspect('clutch')).shown && (await inspect('throttle')).shown;
    check(revs1 > revs0 + 0.05 && stillHeld, 'CLUTCH and THROTTLE held by two touches raise the revs',
      `revs ${revs0} -> ${revs1}, both still shown: ${stillHeld}`);
    await shot('race.png');
    // The device pixel ratio changes mid-race (a zoom, a window moved to
    // another screen): the canvas holds the new ratio's pixels by the next
    // frame, and the thumbs still hold the controls.
    const framesTo = (ratio) => page.eval(`new Promise((done) => {
      let n = 0;
      const want = Math.round(innerWidth * ${ratio});
      const step = () => {
        n++;
        if (document.getElementById('canvas').width === want || n > 60) done(n); else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    })`);
    await page.send('Emulation.setDeviceMetricsOverride', { ...PHONE, deviceScaleFactor: 2 });
    const toTwo = await framesTo(2);
    const atTwo = await inspect('clutch');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    const toThree = await framesTo(PHONE.deviceScaleFactor);
    const held = (await inspect('clutch')).shown && (await inspect('throttle')).shown;
    check(toTwo <= 2 && toThree <= 2 && atTwo.shown && held,
      'a device pixel ratio changed mid-race is followed by the next frame',
      `frames to ratio 2: ${toTwo}, back to ${PHONE.deviceScaleFactor}: ${toThree}; controls held ${atTwo.shown && held}`);
    await measureView('countdown');
    await touch('touchEnd', []);
    await waitShown('shift', 3000);

    // The tab hidden: the page pauses the race, as losing the window's focus does.
    await page.eval(`(function (hidden) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => hidden ? 'hidden' : 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.hidden; delete document.visibilityState;
      return 1;
    })(true)`);
    const pausedHidden = await waitShown('resume', 3000).then(() => true, () => false);
    check(pausedHidden, 'a hidden tab pauses the race');
    if (pausedHidden) await tap('resume', 5);
    await waitShown('pause', 3000);

    // Held upright: the turn screen covers the game and the race pauses.
    await page.send('Emulation.setDeviceMetricsOverride', { ...PHONE, width: PHONE.height, height: PHONE.width });
    const turned = await page.waitFor(`getComputedStyle(document.getElementById('turn')).display === 'flex'`, 3000,
      'the turn screen').catch(() => false);
    const pausedUpright = await waitShown('resume', 3000).then(() => true, () => false);
    await shot('portrait.png');
    check(turned && pausedUpright, 'held upright it asks to turn the phone and pauses the race',
      `turn screen ${turned}, paused ${pausedUpright}`);
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);

    // A page told it is about to unload may stay after all (a cancelled
    // unload, the back/forward cache): the game must go on.
    await page.eval(`window.dispatchEvent(new Event('beforeunload')), 1`);
    await sleep(300);
    const stillOn = await page.eval(`JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [''])).scene || ''`);
    const loadingShown = await page.eval(`getComputedStyle(document.getElementById('loading')).display !== 'none'`);
    check(stillOn === '2k' && !loadingShown, 'the game runs on after a beforeunload that did not unload',
      `scene '${stillOn}', stopped message shown: ${loadingShown}`);

    // A reload keeps the distance.
    await load('reload');
    await waitMenu('the menu after the reload');
    await tap('btn_race', 4);
    const farReloaded = (await waitShown('dist_far', 5000)).value;
    check(farReloaded === farAfter, 'a reload keeps the changed distance', `dist_far ${farAfter} before, ${farReloaded} after`);
    const otherDistance = (far) => (far === 1 ? 'dist_near' : 'dist_far');

    // A copy to IndexedDB that fails the way a full disk fails it (its
    // transaction aborts) is reported and tried again, and the change gets
    // there once IndexedDB takes it.
    const syncsBeforeFailure = await page.eval('Module.dragbikeSyncs || 0');
    await page.eval(`(function () {
      const put = IDBObjectStore.prototype.put;
      window.dragbikeRealPut = put;
      IDBObjectStore.prototype.put = function () { const r = put.apply(this, arguments); this.transaction.abort(); return r; };
      return 1;
    })()`);
    await tap(otherDistance(farAfter), 12);
    const farFailed = (await inspect('dist_far')).value;
    await sleep(600);
    await page.eval('(IDBObjectStore.prototype.put = window.dragbikeRealPut, 1)');
    const retried = await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsBeforeFailure}`, 15000, 'the copy tried again')
      .then(() => true, () => false);
    const reported = warnings.some((w) => /could not be saved/.test(w));
    await load('reload');
    await waitMenu('the menu after the failed copy');
    await tap('btn_race', 13);
    const farAfterFailure = (await waitShown('dist_far', 5000)).value;
    check(farFailed !== farAfter && retried && reported && farAfterFailure === farFailed,
      'a copy to IndexedDB that fails is reported and tried again until the change is kept',
      `dist_far ${farAfter} -> ${farFailed}, copied again: ${retried}, reported: ${reported}, after a reload ${farAfterFailure}`);

    // The saved folder could not be read back: the session plays on fresh
    // settings and must not copy them over the saved ones.
    const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(function () {
      const open = indexedDB.open.bind(indexedDB);
      let first = true;
      indexedDB.open = function (name, version) {
        if (!first) return open(name, version);
        first = false;
        const req = { error: new DOMException('refused by the test', 'UnknownError') };
        setTimeout(() => req.onerror && req.onerror.call(req, { preventDefault() {} }), 0);
        return req;
      };
    })();` });
    await load('reload');
    await waitMenu('the menu without the saved settings');
    const unread = warnings.some((w) => /could not be read back/.test(w));
    await tap('guide_skip', 14);  // a first start, as far as this session knows
    await tap('btn_race', 15);
    const farFresh = (await waitShown('dist_far', 5000)).value;
    await tap(otherDistance(farFresh), 16);
    await sleep(1500);  // time for a copy, had one been made
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    await load('reload');
    await waitMenu('the menu with the saved settings read');
    await tap('btn_race', 17);
    const farSaved = (await waitShown('dist_far', 5000)).value;
    check(unread && farSaved === farFailed, 'a session that could not read the saved settings leaves them as they were',
      `reported: ${unread}, dist_far ${farFailed} saved, ${farSaved} after the session without them`);

    // Back to the distance the later checks expect.
    const syncsBack = await page.eval('Module.dragbikeSyncs || 0');
    await tap(otherDistance(farSaved), 18);
    await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsBack}`, 5000, 'the distance put back');

    // The sound switched off and the page reloaded at once: still off.
    await tap('btn_back', 19);
    const soundBefore = (await waitShown('sound_on', 5000)).value;
    await tap('sound_on', 20);
    const soundSwitched = (await inspect('sound_on')).value;
    await load('reload');
    await waitMenu('the menu after switching the sound');
    const soundReloaded = (await waitShown('sound_on', 5000)).value;
    check(soundSwitched !== soundBefore && soundReloaded === soundSwitched,
      'the sound switched and the page reloaded at once: the switch is kept',
      `sound ${soundBefore} -> ${soundSwitched}, ${soundReloaded} after the reload`);
    const syncsSound = await page.eval('Module.dragbikeSyncs || 0');
    await tap('sound_on', 21);
    await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsSound}`, 5000, 'the sound put back');

    // The settings screen's backup: EXPORT saves the store as a download,
    // IMPORT restores a file the player picks (and reopens the menu), and a
    // damaged file is refused with its line named and nothing changed.
    await page.eval(`(function () {
      window.dragbikeDownloads = [];
      HTMLAnchorElement.prototype.click = function () {
        const a = this;
        fetch(a.href).then((r) => r.text()).then((text) => window.dragbikeDownloads.push({ name: a.download, text }));
      };
      return 1;
    })()`);
    const backupCall = (importing) => page.send('Runtime.evaluate', {
      expression: `Module.ccall('dragbike_save_backup', 'string', ['number'], [${importing}])`,
      userGesture: true, returnByValue: true }).then((r) => r.result.value);
    const exported = await backupCall(0);
    const download = await page.waitFor('window.dragbikeDownloads[0]', 5000, 'the backup download');
    const farCode = farAfter === 1 ? 1 : 0;
    check(/^Saved \d+ values: dragbike-save.txt downloaded$/.test(exported) && download.name === 'dragbike-save.txt' &&
      download.text.startsWith('dragbike save 1\n') && download.text.includes(`\nint DuongChay ${farCode}\n`),
      'EXPORT offers the store as a download', `${exported}; ${download.name}: ${JSON.stringify(download.text.slice(0, 60))}`);
    const backupFile = path.join(outDir, 'dragbike-save.txt');
    fs.writeFileSync(backupFile, download.text);
    const damagedFile = path.join(outDir, 'damaged-save.txt');
    fs.writeFileSync(damagedFile, 'dragbike save 1\nint DuongChay 0\nint HePlayer 9\nend 2\n');
    const syncsMoved = await page.eval('Module.dragbikeSyncs || 0');
    await tap('btn_race', 23);
    await waitShown('dist_far', 5000);
    await tap(otherDistance(farAfter), 24);
    const farMoved = (await inspect('dist_far')).value;
    await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsMoved}`, 5000, 'the moved distance copied');
    await tap('btn_back', 25);
    await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    let chooser = null;
    page.onEvent((m) => { if (m.method === 'Page.fileChooserOpened') chooser = m.params; });
    const pick = async (file) => {
      chooser = null;
      await page.eval(`(document.getElementById('note').textContent = '', 1)`);
      const asked = await backupCall(1);
      for (let n = 0; n < 50 && !chooser; n++) await sleep(100);
      if (!chooser) return { asked, note: 'no file chooser' };
      await page.send('DOM.setFileInputFiles', { files: [file], backendNodeId: chooser.backendNodeId });
      const note = await page.waitFor(`document.getElementById('note').textContent`, 5000, 'the import answer')
        .catch(() => 'no answer');
      return { asked, note };
    };
    const bad = await pick(damagedFile);
    await waitMenu('the menu after the damaged file');
    await tap('btn_race', 26);
    const farAfterBad = (await waitShown('dist_far', 5000)).value;
    check(bad.asked === 'Pick the backup file to restore' &&
      bad.note === 'Backup refused, nothing changed: line 3: HePlayer 9 is outside its range 0 .. 3' &&
      farAfterBad === farMoved, 'IMPORT of a damaged file names its line and changes nothing',
      `${bad.asked}; ${bad.note}; dist_far ${farMoved} -> ${farAfterBad}`);
    await tap('btn_back', 27);
    // Floats whose decimals are hardest to read back (the desktop build wrote
    // these forms): the browser's own export after the import gives them back.
    const tricky = ['float DragTool1 0.1', 'float DragTool2 1e-45', 'float DragTool3 0.12345679',
      'float TocDoDeBa 399.99997', 'float TocDoDeBaAI -0', `int DuongChay ${farCode}`];
    const trickyFile = path.join(outDir, 'tricky-save.txt');
    fs.writeFileSync(trickyFile, `dragbike save 1\n${tricky.join('\n')}\nend ${tricky.length}\n`);
    // Exported again at once, before a frame of the reopened menu writes its own bike's numbers.
    await page.eval(`(function () {
      const read = Module.dragbikeImportBytes;
      Module.dragbikeImportBytes = function (bytes, name) {
        const answer = read(bytes, name);
        Module.ccall('dragbike_save_backup', 'string', ['number'], [0]);
        return answer;
      };
      return 1;
    })()`);
    const picked = await pick(trickyFile);
    const again = await page.waitFor('window.dragbikeDownloads[1]', 5000, 'the export after the import');
    const lines = again.text.split('\n').filter((l) => l && !l.startsWith('#') && !l.startsWith('dragbike') && !l.startsWith('end'));
    check(picked.note === `Restored ${tricky.length} values from tricky-save.txt` &&
      JSON.stringify(lines.slice().sort()) === JSON.stringify(tricky.slice().sort()),
      'floats read from a backup are written back exactly as they came', `${picked.note}; ${JSON.stringify(lines)}`);
    await waitMenu('the menu after the tricky import');
    const syncsImport = await page.eval('Module.dragbikeSyncs || 0');
    const good = await pick(backupFile);
    await waitMenu('the menu after the import');
    await tap('btn_race', 28);
    const farRestored = (await waitShown('dist_far', 5000)).value;
    const copied = await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsImport}`, 5000, 'the import copied')
      .then(() => true, () => false);
    const third = await page.waitFor('window.dragbikeDownloads[2]', 5000, 'the export after the restore');
    check(/^Restored \d+ values from dragbike-save.txt$/.test(good.note) && farMoved !== farAfter &&
      farRestored === farAfter && copied && third.text === download.text,
      'IMPORT of a picked backup restores the whole store and keeps it',
      `${good.note}; dist_far ${farMoved} -> ${farRestored}, copied ${copied}, exported again the same: ${third.text === download.text}`);
    // A real tap on IMPORT, not a call flagged as a gesture: the game takes
    // the tap in a later frame, still inside the tap's user activation, and
    // the picked file's answer shows on the settings screen the reload opens.
    await tap('btn_back', 30);
    await tap('btn_settings', 31);
    chooser = null;
    await page.eval(`(document.getElementById('note').textContent = '', 1)`);
    await tap('settings_import', 32);
    for (let n = 0; n < 50 && !chooser; n++) await sleep(100);
    const tappedChooser = chooser !== null;
    let tapped = 'no file chooser';
    if (tappedChooser) {
      await page.send('DOM.setFileInputFiles', { files: [backupFile], backendNodeId: chooser.backendNodeId });
      tapped = await page.waitFor(`document.getElementById('note').textContent`, 5000, 'the tapped import answer')
        .catch(() => 'no answer');
    }
    await waitMenu('the menu after the tapped import');
    const tappedStatus = await waitShown('settings_status', 5000).then((r) => r.text, () => 'no settings screen');
    check(tappedChooser && /^Restored \d+ values from dragbike-save.txt$/.test(tapped) && tappedStatus === tapped,
      'a tap on IMPORT opens the file picker; the picked file\'s answer shows on the settings screen',
      `chooser ${tappedChooser}; ${tapped}; status: ${tappedStatus}`);
    // QUALITY's FAST: the canvas at one pixel per CSS pixel within a few
    // frames, kept over a reload; SHARP puts every device pixel back.
    const canvasWidth = () => page.eval(`document.getElementById('canvas').width`);
    const syncsQuality = await page.eval('Module.dragbikeSyncs || 0');
    await tap('settings_quality_fast', 60);
    await sleep(200);
    const fastWidth = await canvasWidth();
    await shot('settings_fast.png');
    await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsQuality}`, 5000, 'the quality copied').catch(() => {});
    await load('reload');
    await waitMenu('the menu after the quality changed');
    await sleep(200);
    const fastReloaded = await canvasWidth();
    await tap('btn_settings', 61);
    const fastLit = (await waitShown('settings_quality_fast', 5000)).value === 1;
    await tap('settings_quality_sharp', 62);
    await sleep(200);
    const sharpWidth = await canvasWidth();
    check(fastWidth === PHONE.width && fastReloaded === PHONE.width && fastLit &&
      sharpWidth === PHONE.width * PHONE.deviceScaleFactor,
      'QUALITY FAST draws one pixel per CSS pixel, kept over a reload; SHARP every device pixel',
      `canvas ${fastWidth} px wide, after the reload ${fastReloaded} (FAST lit: ${fastLit}), SHARP ${sharpWidth}`);
    await tap('settings_back', 33);
    await tap('btn_race', 34);
    await page.send('Page.setInterceptFileChooserDialog', { enabled: false });
    await tap('btn_back', 29);
    await tap('btn_race', 22);

    // A hidden tab with the garage open: the browsed class is put back before
    // the store is written, and the garage comes back on the player's own (a
    // new player's, Original).
    const setHidden = (hidden) => page.eval(`(function (hidden) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => hidden ? 'hidden' : 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.hidden; delete document.visibilityState;
      return 1;
    })(${hidden})`);
    await tap('btn_back', 8);
    await tap('btn_garage', 9);
    await measureView('garage');
    await tap('garage_class_open', 10);
    const browsed = (await inspect('garage_class_open')).value;
    await setHidden(true);
    await setHidden(false);
    await sleep(300);
    const ownClass = (await waitShown('garage_class_ogirinal', 3000)).value;
    check(browsed === 1 && ownClass === 1, 'a hidden tab puts the browsed bike back and reopens the garage on the own one',
      `browsed ${browsed}, own class after ${ownClass}`);
    await tap('btn_back', 11);

    // Personal bests and the ghost as a phone keeps them: a solo run on the
    // near strip raced with the thumbs to its finish is the first best; once
    // the race is left it and its recording are copied to IndexedDB; after a
    // reload the next run on that bike and distance has the best riding along.
    const fingersRace = async (until, timeRun) => {
      const clutchAt = centre(await waitShown('clutch', 8000), 40);
      await touch('touchStart', [clutchAt]);
      const throttleAt = centre(await waitShown('throttle', 3000), 41);
      await touch('touchStart', [clutchAt, throttleAt]);
      await page.waitFor(`JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], ['Den0'])).shown`,
        15000, 'the go lamp');
      await touch('touchEnd', []);  // both thumbs off at the go lamp: the launch
      if (timeRun) await startWork();
      const shiftAt = centre(await waitShown('shift', 3000), 42);
      // A thumb on SHIFT in each new gear, let go as the bar nears its top
      // (once the bar has shown this gear's progress, below that).
      let held = false, low = false, shiftedIn = null, shifts = 0;
      for (const end = Date.now() + 30000; Date.now() < end && !(await until());) {
        const bar = (await inspect('sliPhanTramTocDo')).scaleX;
        const gear = (await inspect('txtSoHienTai')).text;
        if (!held && gear !== shiftedIn) {
          await touch('touchStart', [shiftAt]);
          held = true;
          low = bar < 0.88;
        } else if (held && bar < 0.88) {
          low = true;
        } else if (held && low) {
          await touch('touchEnd', []);
          held = false;
          shiftedIn = gear;
          shifts++;
        }
        await sleep(10);
      }
      if (held) await touch('touchEnd', []);
      return shifts;
    };
    // MENU on the result or the pause screen may show an advert first: its X
    // closes it, back on that screen, and MENU then leaves.
    const leaveRace = async (control, id) => {
      await tap(control, id);
      const advert = await page.waitFor(`(function () {
        const at = (name) => JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [name]));
        return at('advert_close').shown ? 'advert' : at('').scene === 'MenuGame' ? 'menu' : '';
      })()`, 5000, 'the menu or an advert') === 'advert';
      if (advert) {
        await tap('advert_close', id + 1);
        await tap(control, id + 2);
      }
      await waitMenu('the menu after the race');
    };
    const savedBests = () => page.eval(`new Promise((done) => {
      const open = indexedDB.open('/store');
      open.onerror = () => done({ error: String(open.error) });
      open.onsuccess = () => {
        const db = open.result, files = {};
        const walk = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        walk.onsuccess = () => {
          const c = walk.result;
          if (!c) { db.close(); done(files); return; }
          if (c.key.startsWith('/store/bests/') && c.value.contents) files[c.key] = new TextDecoder().decode(c.value.contents);
          c.continue();
        };
        walk.onerror = () => { db.close(); done({ error: String(walk.error) }); };
      };
    })`);
    // The near best's line of bests.txt in IndexedDB, with its recording there.
    const nearBest = (files) => {
      const line = ((files['/store/bests/bests.txt'] || '').split('\n').find((l) => / near /.test(l)) || '').split(' ');
      const replay = line[5] && line[5] !== '-' ? files['/store/bests/' + line[5]] : undefined;
      return { line, et: Number(line[4]), replay };
    };
    await tap('btn_race', 43);
    await waitShown('dist_near', 5000);
    if ((await inspect('dist_near')).value !== 1) await tap('dist_near', 44);
    await tap('btn_start_solo', 45);
    // The whole race on a processor four times slower: the worklet counts
    // every block it had nothing to play for.
    const blocksBefore = await page.eval('[dragbikeSound.missing, dragbikeSound.blocks]');
    await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const raceStart = Date.now();
    const shifts = await fingersRace(async () => (await inspect('back')).shown, measure);
    if (measure) report('run', await stopWork());
    const result = await waitShown('back', 15000).then(() => true, () => false);
    const raceSecs = (Date.now() - raceStart) / 1000;
    await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await sleep(300);  // the worklet's next count
    const blocksAfter = await page.eval('[dragbikeSound.missing, dragbikeSound.blocks, dragbikeSound.late, dragbikeSound.lead]');
    check(blocksAfter[1] - blocksBefore[1] > 200 && blocksAfter[0] === blocksBefore[0],
      'a whole race at a quarter of the processor plays every sound block',
      `${blocksAfter[1] - blocksBefore[1]} blocks played, ${blocksAfter[0] - blocksBefore[0]} missing; ` +
      `${blocksAfter[2]} frames fell behind, the game now renders ${(blocksAfter[3] * 1000).toFixed(0)} ms ahead`);
    const newBest = await waitShown('SlipNewBest', 3000).then(() => true, () => false);
    const shownEt = (await inspect('SlipYou_3')).text;
    await measureView('result');
    await shot('best_result.png');
    check(result && shifts >= 2 && newBest && /^\d+\.\d{3}$/.test(shownEt),
      'a solo run raced with the thumbs to the near finish shows its slip and NEW BEST',
      `result ${result} after ${raceSecs.toFixed(1)} s, ${shifts} shifts, NEW BEST shown ${newBest}, eighth ${shownEt}`);
    await leaveRace('back', 46);
    let best = { line: [] };
    for (const end = Date.now() + 8000; Date.now() < end && !best.replay; await sleep(200)) best = nearBest(await savedBests());
    check(best.replay !== undefined && best.replay.startsWith('dragbike replay ') && best.et.toFixed(3) === shownEt,
      'the best and its recording reach IndexedDB once the race is left',
      `bests.txt: '${best.line.join(' ')}', its recording ${best.replay ? best.replay.length + ' bytes' : 'missing'}`);

    await load('reload');
    await waitMenu('the menu after the reload with a best');
    await tap('btn_race', 47);
    const stillNear = (await waitShown('dist_near', 5000)).value;
    await tap('btn_start_solo', 48);
    const ghostLoaded = await waitShown('GhostBike', 8000).catch(() => ({ shown: false, z: NaN }));
    let gap = null;
    await fingersRace(async () => {
      const g = await inspect('GhostGap_Text');
      if (g.shown && g.text) gap = g.text;
      return gap !== null;
    });
    const ghostRiding = await inspect('GhostBike');
    await shot('ghost.png');
    check(stillNear === 1 && ghostLoaded.shown && ghostRiding.shown && ghostRiding.z > ghostLoaded.z + 10 &&
      /^ET \d+ M {2}[+-]?\d+\.\d{3}$/.test(gap || ''),
      'after a reload the best rides along as the ghost and the HUD shows the gap to it',
      `near ${stillNear}, ghost shown ${ghostLoaded.shown} at z ${ghostLoaded.z} -> ${ghostRiding.shown} at z ${ghostRiding.z}, gap '${gap}'`);
    await tap('pause', 49);
    await leaveRace('pause_menu', 54);
    // The distance the later checks expect.
    const syncsGhost = await page.eval('Module.dragbikeSyncs || 0');
    await tap('btn_race', 51);
    await waitShown('dist_far', 5000);
    if ((await inspect('dist_far')).value !== farAfter) {
      await tap(farAfter === 1 ? 'dist_far' : 'dist_near', 52);
      await page.waitFor(`(Module.dragbikeSyncs || 0) > ${syncsGhost}`, 5000, 'the distance put back');
    }
    await tap('btn_back', 53);

    // Offline: the worker has the files; the server goes away.
    const cached = await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.keys()).then((k) =>
        k.length ? caches.open(k[0]).then((c) => c.keys()).then((r) => r.length) : 0)`, 10000, 'the offline copy');
    await new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); });
    const offline = await load('reload');
    await waitMenu('the menu with no server');
    await sleep(300);
    const offShot = await shot('offline_menu.png');
    check(notBlank(offShot), `with the server gone the game still starts (${cached} files cached)`, JSON.stringify(offShot.stats));

    // A browser restart, still with no server: the worker's copy and the store both last.
    await browser.close();
    browser = await launch();
    await openPage();
    await load('navigate');
    await waitMenu('the menu after a browser restart');
    await tap('btn_race', 6);
    const farRestarted = (await waitShown('dist_far', 5000)).value;
    check(farRestarted === farAfter, 'a browser restart keeps the changed distance', `dist_far ${farRestarted}`);

    // A new build on a server that lets the browser keep its files for an
    // hour: the worker's new copy holds the new files, not the kept old ones.
    const updDir = fs.mkdtempSync(path.join(os.tmpdir(), 'dragbike-update-'));
    for (const f of fs.readdirSync(webDir)) {
      if (fs.statSync(path.join(webDir, f)).isFile()) fs.copyFileSync(path.join(webDir, f), path.join(updDir, f));
    }
    const updServer = await serve(updDir, 0, '127.0.0.1', 'max-age=3600');
    try {
      const updBase = `http://127.0.0.1:${updServer.address().port}/`;
      const cachedScript = (name) => `caches.open(${JSON.stringify(name)}).then((c) => c.match('dragbike.js'))
          .then((r) => r ? r.text() : '')`;
      await page.send('Page.navigate', { url: updBase });
      await page.waitFor('window.dragbikeFirstFrameMs', 20000, 'the first frame from the keeping server');
      const oldCache = await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.length === 1 && k[0])`,
        10000, 'the first build\'s copy');
      // A rebuilt script (newer than its compressed copies, so sent as it is).
      const script = fs.readFileSync(path.join(updDir, 'dragbike.js'), 'utf8');
      const rebuilt = script + '\n// rebuilt\n';
      fs.writeFileSync(path.join(updDir, 'dragbike.js'), rebuilt);
      const sw = fs.readFileSync(path.join(updDir, 'sw.js'), 'utf8');
      fs.writeFileSync(path.join(updDir, 'sw.js'), sw.replace(/var VERSION = '[^']*'/, "var VERSION = 'rebuilt'"));
      await page.send('Page.reload', { ignoreCache: false });
      const swapped = await page.waitFor(`caches.keys().then((k) => k.length === 1 && k[0] === 'dragbike-rebuilt')`, 15000,
        'the new build\'s copy').catch(() => false);
      const got = swapped ? await page.eval(cachedScript('dragbike-rebuilt')) : '';
      check(swapped && got === rebuilt,
        'a new build replaces the offline copy with its own files, past the browser\'s kept ones',
        `old copy ${oldCache}, new copy made: ${swapped}, dragbike.js ${got === rebuilt ? 'new' : got === script ? 'the old one' : JSON.stringify(got.slice(0, 40))}`);
    } finally {
      updServer.close();
      fs.rmSync(updDir, { recursive: true, force: true });
    }

    await withoutWebGL(errors);
    check(errors.length === 0, 'no console error or exception', errors.slice(0, 5).join(' | '));
    // The warnings the checks above provoke on purpose are the only ones.
    const provoked = /could not be saved|could not be read back|FS.syncfs operations in flight/;
    const unexpected = warnings.filter((w) => !provoked.test(w));
    check(unexpected.length === 0, 'no console warning in the whole session but the provoked ones', unexpected.slice(0, 5).join(' | '));
    Object.assign(timings, { first, offline });
    fs.writeFileSync(path.join(outDir, 'timings.json'), JSON.stringify(timings, null, 1));
  } finally {
    await browser.close();
    server.close();
    removeProfile(profile);
  }
  console.log(`web: ${checks.passed} passed, ${checks.failed} failed`);
  return checks.failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`  FAIL  ${e.message}`);
  console.log(`web: ${checks.passed} passed, ${checks.failed + 1} failed`);
  process.exit(1);
});
