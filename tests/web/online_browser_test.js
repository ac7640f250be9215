// The online boards in a real headless chromium, with the server `./play web`
// runs beside the page (the page and /v1/ on one origin): ONLINE turned on
// in the settings says what it sends; a solo best raced by touch with the
// network off waits in IndexedDB; back online, the browser's online event
// sends it and the server ranks it; the LEADERBOARD shows it with the
// player's place, its controls a thumb's size at 844x390; RACE THE RECORD
// starts a race with the record's ghost riding along.
//   node tests/web/online_browser_test.js BUILD_WEB_DIR OUT_DIR DRAGBIKE_BINARY
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { spawn } = require('child_process');
const { Browser } = require('./cdp');
const { serve } = require('../../scripts/web-serve');

const webDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
const binary = path.resolve(process.argv[4] || 'build/test/dragbike');
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true };
const SCREEN = [`--screen-info={${PHONE.width}x${PHONE.height} devicePixelRatio=3}`,
  `--window-size=${PHONE.width},${PHONE.height}`];
const { Checks, sleep } = require('./checks');

const checks = new Checks();
const check = checks.check;

// `dragbike serve` on a free loopback port, as ./play web starts it.
function startServer(db) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, ['serve', '--listen', '127.0.0.1:0', '--db', db, '--verifiers', '1'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('dragbike serve did not start')), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, api: m[1] });
      }
    });
    child.on('exit', (code) => reject(new Error(`dragbike serve left with ${code}`)));
  });
}

function getJson(url) {
  return new Promise((resolve) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => { try { resolve(JSON.parse(body)); } catch (e) { resolve(null); } });
    }).on('error', () => resolve(null));
  });
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  if (!fs.existsSync(binary)) throw new Error(`${binary} is missing: build the game first`);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'dragbike-online-'));
  const { child, api } = await startServer(path.join(tmp, 'boards.db'));
  let browser;
  try {
    browser = await Browser.launch(null, SCREEN);
  } catch (e) {
    child.kill();
    console.log(`SKIPPED: online browser test: chromium cannot start (${e.message.split('\n')[0]})`);
    return 0;
  }
  const server = await serve(webDir, 0, '127.0.0.1', 'no-cache', api);
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log(`online browser test: ${browser.version} on ${base}, boards at ${api}`);
  const errors = [];
  try {
    const page = await browser.newPage();
    page.onEvent((m) => {
      if (m.method === 'Runtime.exceptionThrown') errors.push('exception: ' + m.params.exceptionDetails.text);
    });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const inspect = async (name) =>
      JSON.parse(await page.eval(`Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])`));
    const shownNow = (name) => `(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [${JSON.stringify(name)}])).shown; } catch (e) { return false; } })()`;
    const waitShown = async (name, ms) => { await page.waitFor(shownNow(name), ms, `${name} on screen`); return inspect(name); };
    const sceneIs = (scene) => `(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [''])).scene === '${scene}'; } catch (e) { return false; } })()`;
    // A finger `id` on the middle of a control's box.
    const finger = (r, id) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2, id, radiusX: 4, radiusY: 4, force: 1 });
    const touch = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const tap = async (name, id) => {
      const down = finger(await waitShown(name, 8000), id);
      for (const [type, points, ms] of [['touchStart', [down], 80], ['touchEnd', [], 150]]) {
        await touch(type, points);
        await sleep(ms);
      }
    };
    const offline = (off) => page.send('Network.emulateNetworkConditions',
      { offline: off, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    // The bytes IndexedDB holds for one file of the page's folder (0: none).
    const storedSize = (key) => page.eval(`new Promise((done) => {
      const open = indexedDB.open('/store');
      open.onerror = () => done(0);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(${JSON.stringify(key)});
        get.onsuccess = () => { const c = get.result && get.result.contents; open.result.close(); done(c ? c.length : 0); };
        get.onerror = () => { open.result.close(); done(0); };
      };
    })`);

    await page.send('Page.navigate', { url: base });
    await page.waitFor(sceneIs('MenuGame'), 20000, 'the menu');
    // The first start opens the how-to-play guide over the menu.
    if (await waitShown('guide_skip', 5000).then(() => true, () => false)) await tap('guide_skip', 1);

    // ONLINE on, and what it sends said there.
    await tap('btn_settings', 2);
    check((await inspect('settings_online_off')).value === 1, 'ONLINE is off until the player turns it on');
    await tap('settings_online_on', 3);
    const said = (await inspect('settings_status')).text + ' ' + (await inspect('settings_status_more')).text;
    check((await inspect('settings_online_on')).value === 1 && /sends/.test(said) && /rider name/.test(said),
      'ONLINE turned on says what it sends', said);
    await tap('settings_back', 4);

    // A solo run on the near strip with the network off: a thumb on CLUTCH
    // let go at the go lamp, SHIFT let go near the top of each gear's bar.
    await offline(true);
    await tap('btn_race', 5);
    await waitShown('dist_near', 5000);
    if ((await inspect('dist_near')).value !== 1) await tap('dist_near', 6);
    await tap('btn_start_solo', 7);
    const clutch = finger(await waitShown('clutch', 8000), 20);
    await touch('touchStart', [clutch]);
    await page.waitFor(shownNow('Den0'), 15000, 'the go lamp');
    await touch('touchEnd', []);
    const shiftAt = finger(await waitShown('shift', 3000), 21);
    let held = false, gear = '';
    for (const end = Date.now() + 30000; Date.now() < end && !(await page.eval(shownNow('back')));) {
      const bar = (await inspect('sliPhanTramTocDo')).scaleX;
      const now = (await inspect('txtSoHienTai')).text;
      if (!held && now !== gear) {
        await touch('touchStart', [shiftAt]);
        held = true;
      } else if (held && bar > 0.9) {
        await touch('touchEnd', []);
        held = false;
        gear = now;
      }
      await sleep(10);
    }
    if (held) await touch('touchEnd', []);
    check(await page.eval(shownNow('SlipNewBest')), 'a solo run raced by touch is a new best');
    await tap('back', 22);
    const leftFor = await page.waitFor(`(function () {
      const at = (n) => JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], [n]));
      return at('advert_close').shown ? 'advert' : at('').scene === 'MenuGame' ? 'menu' : '';
    })()`, 5000, 'the menu or an advert');
    if (leftFor === 'advert') {
      await tap('advert_close', 23);
      await tap('back', 24);
    }
    await page.waitFor(sceneIs('MenuGame'), 10000, 'the menu after the race');
    // The board the new player's bike races on, by the recording waiting for it.
    const waitingFiles = () => page.eval(`new Promise((done) => {
      const open = indexedDB.open('/store');
      open.onerror = () => done([]);
      open.onsuccess = () => {
        const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => { open.result.close(); done(keys.result.filter((k) => /^[/]store[/]online-/.test(k))); };
      };
    })`);
    let boardName = '', queued = [0, 0];
    for (const end = Date.now() + 8000; Date.now() < end && !(queued[0] && queued[1]); await sleep(200)) {
      const rec = (await waitingFiles()).find((k) => /^[/]store[/]online-\d+-\d+-near[.]rec$/.test(k));
      boardName = rec ? rec.slice('/store/online-'.length, -'.rec'.length) : '';
      queued = [await storedSize('/store/online-queue.txt'), rec ? await storedSize(rec) : 0];
    }
    check(queued[0] > 0 && queued[1] > 0, 'offline, the best waits in IndexedDB for its board',
      `${boardName || 'no board'}: online-queue.txt ${queued[0]} bytes, its recording ${queued[1]} bytes`);
    const [cls, bike] = boardName.split('-');

    // Back online: the browser's online event sends it; the server ranks it.
    await offline(false);
    let board = null;
    for (const end = Date.now() + 15000; Date.now() < end; await sleep(250)) {
      board = await getJson(`http://${api}/v1/boards/${cls}/${bike}/near`);
      if (board && board.runs && board.runs.length) break;
    }
    check(board && board.runs && board.runs.length === 1, 'back online, the waiting best reaches the board',
      JSON.stringify(board));
    const record = board && board.runs && board.runs[0];

    // The LEADERBOARD: the record with its name and time, the player's place.
    await tap('btn_leaderboard', 25);
    await page.waitFor(`(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], ['board_name1'])).text !== ''; } catch (e) { return false; } })()`,
      10000, 'the board on the screen');
    const name1 = (await inspect('board_name1')).text, et1 = (await inspect('board_et1')).text;
    const me = (await inspect('board_me')).text;
    check(record && name1 === record.name && et1 === `${record.et_s.toFixed(3)} s` && /^YOU: 1\./.test(me),
      'the LEADERBOARD shows the record and the player\'s place', `${name1} ${et1} / ${me}`);
    const small = [];
    for (const c of ['board_back', 'board_near', 'board_far', 'board_race_record', 'board_rename', 'btn_leaderboard']) {
      const r = await inspect(c);
      if (r.shown && (r.w < 44 || r.h < 44)) small.push(`${c} ${r.w}x${r.h}`);
    }
    check(small.length === 0, 'the board\'s controls are at least 44x44 CSS px at 844x390', small.join(', '));
    await page.screenshot(path.join(outDir, 'leaderboard.png'));
    // NAME: the keys by touch, the server's answer, the board's rows with the new name.
    await tap('board_rename', 27);
    const typed = (await inspect('name_text')).text.replace(/_$/, '');
    for (let i = 0; i < typed.length; ++i) await tap('name_del', 28);
    for (const c of 'ACE-7') await tap(`name_key_${c}`, 29);
    const keysSmall = [];
    for (const c of ['name_back', 'name_ok', 'name_key_1', 'name_key_Q', 'name_del']) {
      const r = await inspect(c);
      if (r.shown && (r.w < 44 || r.h < 44)) keysSmall.push(`${c} ${r.w}x${r.h}`);
    }
    const typedNow = (await inspect('name_text')).text;
    check(typedNow === 'ACE-7_' && keysSmall.length === 0,
      'NAME types by touch on keys of at least 44x44 CSS px', `${typedNow} ${keysSmall.join(', ')}`);
    await page.screenshot(path.join(outDir, 'name_keys.png'));
    await tap('name_ok', 30);
    await page.waitFor(`(function () { try { return JSON.parse(Module.ccall('dragbike_inspect', 'string', ['string'], ['board_name1'])).text === 'ACE-7'; } catch (e) { return false; } })()`,
      10000, 'the board with the new name');
    const renamed = await getJson(`http://${api}/v1/boards/${cls}/${bike}/near`);
    check(renamed && renamed.runs && renamed.runs[0].name === 'ACE-7' && (await inspect('board_me')).shown,
      'the server took the name and the board shows it', JSON.stringify(renamed));

    // RACE THE RECORD: a race with the record's ghost riding along.
    await tap('board_race_record', 26);
    await page.waitFor(sceneIs('2k'), 10000, 'the race of the record');
    const ghost = await waitShown('GhostBike', 8000).then(() => true, () => false);
    check(ghost, 'RACE THE RECORD rides the record\'s ghost');
    check(errors.length === 0, 'no exception on the page', errors.join('; '));
  } finally {
    await browser.close().catch(() => {});
    server.close();
    child.kill();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(`online browser test: ${checks.passed} passed, ${checks.failed} failed`);
  return checks.failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`FAIL  online browser test: ${e.stack || e}`);
  process.exit(1);
});
