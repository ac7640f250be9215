// The web build in Debian's firefox-esr (a second engine), driven over
// WebDriver BiDi as a phone held sideways: a first visit fetches each file
// once, compressed, at most 1 MB; the canvas holds the device's pixels; the
// first tap makes the sound's worklet; taps reach a race, two fingers hold CLUTCH and
// THROTTLE and the revs rise; a device pixel ratio change is followed; a
// reload keeps a changed distance and, after the server is gone, the offline
// copy starts the game; reloads and leaving with the sound running log
// nothing (no rejected suspend or resume); no console warning or error.
//   node --experimental-websocket tests/web/firefox_test.js BUILD_WEB_DIR [OUT_DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const { Firefox } = require('./bidi');
const { decode, colourStats } = require('./png');
const { serve } = require('../../scripts/web-serve');

const webDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
const PHONE = { width: 844, height: 390, ratio: 3 };
const { Checks, sleep } = require('./checks');

const checks = new Checks();
const check = checks.check;

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  let browser;
  try {
    browser = await Firefox.launch();
  } catch (e) {
    console.log(`SKIPPED: web firefox test: firefox cannot start (${e.message.split('\n')[0]})`);
    return 0;
  }
  const sent = [];
  const server = await serve(webDir, 0, '127.0.0.1', 'no-cache', null, (file, bytes, encoding, accepts) =>
    sent.push({ file, bytes, encoding, accepts }));
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log(`web firefox test: ${browser.version} on ${base}`);
  try {
    const page = await browser.page();
    const logged = [];
    page.onLog((e) => { if (e.level === 'error' || e.level === 'warn') logged.push(`${e.level}: ${e.text}`); });
    await page.setViewport(PHONE.width, PHONE.height, PHONE.ratio);
    const inspect = (name) => page.eval(`JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}]))`);
    const waitShown = async (name, ms) => {
      await page.waitFor(`(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])).shown; } catch (e) { return false; } })()`,
        ms, `${name} on screen`);
      return inspect(name);
    };
    const centre = (r, id) => [id, r.x + r.w / 2, r.y + r.h / 2];
    const tap = async (name, id) => {
      const r = await waitShown(name, 8000);
      await page.down([centre(r, id)]);
      await sleep(80);
      await page.up();
      await sleep(150);
    };
    const firstFrame = () => page.waitFor('window.dragbikeFirstFrameMs', 20000, 'the first drawn frame');

    // First visit.
    await page.navigate(base);
    const ms = await firstFrame();
    console.log(`  first drawn frame ${ms.toFixed(0)} ms after the page started`);
    await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.keys()).then((k) =>
        k.length ? caches.open(k[0]).then((c) => c.keys()).then((r) => r.length === 4) : false)`, 15000, 'the offline copy');
    await sleep(1000);
    const visit = sent.splice(0);
    const bytes = visit.reduce((a, r) => a + r.bytes, 0);
    const twice = visit.filter((r, i) => visit.findIndex((o) => o.file === r.file) !== i).map((r) => r.file);
    const plain = visit.filter((r) => !r.encoding && fs.existsSync(path.join(webDir, r.file + '.gz'))).map((r) => r.file);
    console.log(`  first visit: ${visit.length} requests, ${bytes} bytes (${visit.map((r) => `${r.file} ${r.bytes}${r.encoding ? ' ' + r.encoding : ''}`).join(', ')}); the browser takes '${visit[0].accepts}'`);
    check(twice.length === 0 && plain.length === 0 && bytes <= 1000000,
      'a first visit fetches each file once, compressed, at most 1 MB in all',
      `fetched again: ${twice.join(' ') || 'none'}; uncompressed: ${plain.join(' ') || 'none'}; ${bytes} bytes`);

    await page.eval(`Module.ccall('dragbike_render_quality', 'number', ['number'], [1])`);
    await sleep(200);
    const canvas = await page.eval(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
    const menu = colourStats(decode(await page.screenshot(path.join(outDir, 'firefox_menu.png'))));
    check(canvas[0] === PHONE.width * PHONE.ratio && canvas[1] === PHONE.height * PHONE.ratio &&
      menu.colours >= 40 && menu.topShare < 0.6, 'the canvas holds the device\'s pixels and the menu is drawn',
      `canvas ${canvas[0]}x${canvas[1]}, ${JSON.stringify(menu)}`);

    await tap('guide_skip', 1);
    // Firefox here has no sound device: the context waits, suspended, for
    // one (its resume pending, which the reloads below leave behind).
    const sound = await page.waitFor(`dragbikeSound.node && [dragbikeSound.ctx.state]`, 3000, 'the sound')
      .catch(() => ['none']);
    check(sound[0] === 'running' || sound[0] === 'suspended', 'the first tap makes the sound and its worklet',
      `the sound's state: ${sound[0]}`);

    await tap('btn_race', 2);
    const farBefore = (await waitShown('dist_far', 5000)).value;
    await tap(farBefore === 1 ? 'dist_near' : 'dist_far', 3);
    const farAfter = (await inspect('dist_far')).value;
    await page.waitFor('(Module.dragbikeSyncs || 0) > 0', 5000, 'the store copied').catch(() => {});
    await tap('btn_start_race', 4);
    const clutch = await waitShown('clutch', 8000);
    await page.down([centre(clutch, 11)]);
    const throttle = await waitShown('throttle', 3000);
    await page.up();
    await page.down([centre(clutch, 11), centre(throttle, 12)]);
    await sleep(150);
    const revs0 = (await inspect('sliPhanTramTocDo')).scaleX;
    await sleep(700);
    const revs1 = (await inspect('sliPhanTramTocDo')).scaleX;
    check(farAfter !== farBefore && revs1 > revs0 + 0.05, 'taps change the distance and start a race; two fingers raise the revs',
      `dist_far ${farBefore} -> ${farAfter}, revs ${revs0} -> ${revs1}`);

    await page.setViewport(PHONE.width, PHONE.height, 2);
    const toTwo = await page.waitFor(`document.getElementById('canvas').width === ${PHONE.width * 2}`, 2000, 'ratio 2')
      .then(() => true, () => false);
    await page.setViewport(PHONE.width, PHONE.height, PHONE.ratio);
    const back = await page.waitFor(`document.getElementById('canvas').width === ${PHONE.width * PHONE.ratio}`, 2000, 'ratio 3')
      .then(() => true, () => false);
    await page.up();
    check(toTwo && back, 'a device pixel ratio change is followed');

    // Reloads with the sound running: the page goes away with suspends and
    // resumes pending, and nothing may be logged for them.
    for (let i = 0; i < 3; i++) {
      await page.eval(`(dragbikeSound.suspend(), dragbikeSound.resume(), 1)`).catch(() => {});
      await page.reload();
      await firstFrame();
    }
    await tap('btn_race', 5);
    const farKept = (await waitShown('dist_far', 5000)).value;
    check(farKept === farAfter, 'reloads keep the changed distance', `dist_far ${farAfter} before, ${farKept} after`);

    await new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); });
    await page.reload();
    await firstFrame();
    const offline = colourStats(decode(await page.screenshot(path.join(outDir, 'firefox_offline.png'))));
    check(offline.colours >= 40 && offline.topShare < 0.6, 'with the server gone the offline copy starts the game', JSON.stringify(offline));
    await page.navigate('about:blank');
    await sleep(500);
    // An error of a page going away (a rejected promise left behind) never
    // reaches the console of the next: Firefox writes it on its own stderr.
    const uncaught = browser.stderr.split('\n')
      .filter((l) => /^JavaScript (error|warning):/.test(l) && !/(resource|chrome):\/\//.test(l));
    check(logged.length === 0 && uncaught.length === 0, 'no console warning or error in the whole session, none as pages go away',
      [...logged, ...uncaught].slice(0, 5).join(' | '));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`web firefox: ${checks.passed} passed, ${checks.failed} failed`);
  return checks.failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`  FAIL  ${e.message}`);
  console.log(`web firefox: ${checks.passed} passed, ${checks.failed + 1} failed`);
  process.exit(1);
});
