// A small WebDriver BiDi client for Debian's firefox-esr: the browser on a
// virtual display (Xvfb, so that headless Firefox has WebGL), its BiDi
// socket on a free port, node's own WebSocket (node --experimental-websocket).
// No packages needed. The page wrapper offers what the browser test uses:
// evaluate, wait, touches, the viewport, a screenshot, console entries.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { poll } = require('./checks');
const { removeProfile } = require('./cdp');

function firefoxPath() {
  for (const p of [process.env.FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox']) {
    if (p && fs.existsSync(p)) return p;
  }
  return null;
}

// Prefs for a browser under test: touch events on, nothing of its own on the network.
const PREFS = {
  'dom.w3c_touch_events.enabled': 1,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'extensions.update.enabled': false,
  'app.update.disabledForTesting': true,
  'media.autoplay.default': 0,
};

// A virtual X display on a free number; resolves { display, stop }.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    proc.on('error', (e) => reject(new Error(`no Xvfb (install the Debian package xvfb): ${e.message}`)));
    proc.on('exit', (code) => reject(new Error(`Xvfb exited (${code})`)));
    proc.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, stop: () => proc.kill('SIGTERM') });
    });
  });
}

class Firefox {
  static async launch(profile) {
    const exe = firefoxPath();
    if (!exe) throw new Error('no firefox found (install the Debian package firefox-esr)');
    if (typeof WebSocket === 'undefined') throw new Error('node has no WebSocket (run it with --experimental-websocket)');
    const xvfb = await startXvfb();
    const keep = Boolean(profile);
    if (!profile) profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dragbike-firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'),
      Object.entries(PREFS).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n') + '\n');
    const proc = spawn(exe, ['--headless', '--no-remote', '--remote-debugging-port=0', '--profile', profile, 'about:blank'],
      { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env: { ...process.env, DISPLAY: xvfb.display, MOZ_CRASHREPORTER_DISABLE: '1' } });
    const url = await new Promise((resolve, reject) => {
      let err = '';
      const timer = setTimeout(() => reject(new Error(`firefox gave no BiDi address in 30 s\n${err.slice(-800)}`)), 30000);
      proc.stderr.on('data', (d) => {
        err += d;
        const m = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(err);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`firefox exited (${code})\n${err.slice(-800)}`)); });
    });
    const ws = new WebSocket(`${url}/session`);
    await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = () => reject(new Error('no BiDi connection')); });
    const b = new Firefox(proc, ws, xvfb, keep ? null : profile);
    // What the browser itself reports (uncaught errors of pages going away among them).
    b.stderr = '';
    proc.stderr.on('data', (d) => { b.stderr = (b.stderr + d).slice(-200000); });
    const s = await b.send('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
    b.version = `${s.capabilities.browserName} ${s.capabilities.browserVersion}`;
    return b;
  }

  constructor(proc, ws, xvfb, profile) {
    this.proc = proc;
    this.ws = ws;
    this.xvfb = xvfb;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.type === 'error') reject(new Error(`${method}: ${msg.error}: ${msg.message}`));
        else resolve(msg.result);
      } else if (msg.type === 'event') {
        for (const l of this.listeners) l(msg);
      }
    };
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }

  on(fn) { this.listeners.push(fn); }

  // The first tab, with console entries and errors sent to `onLog`.
  async page() {
    const { contexts } = await this.send('browsingContext.getTree', {});
    await this.send('session.subscribe', { events: ['log.entryAdded'] });
    return new FirefoxPage(this, contexts[0].context);
  }

  async close() {
    try {
      await Promise.race([this.send('browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) { /* already gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 3000))]);
    try {
      process.kill(-this.proc.pid, 'SIGKILL');
    } catch (e) { /* none left */ }
    this.xvfb.stop();
    if (this.profile) removeProfile(this.profile);
  }
}

class FirefoxPage {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
  }
  // The value of an expression, through JSON (awaited when a promise).
  async eval(expr) {
    const r = await this.browser.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expr})))()`, target: { context: this.context },
      awaitPromise: true, userActivation: false });
    if (r.type === 'exception') throw new Error(`${expr}: ${r.exceptionDetails.text}`);
    return r.result.value === undefined ? undefined : JSON.parse(r.result.value);
  }
  async waitFor(expr, timeoutMs, what) {
    return poll(() => this.eval(expr), timeoutMs, what || expr);
  }
  navigate(url) { return this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' }); }
  reload() { return this.browser.send('browsingContext.reload', { context: this.context, wait: 'complete' }); }
  setViewport(width, height, devicePixelRatio) {
    return this.browser.send('browsingContext.setViewport',
      { context: this.context, viewport: { width, height }, devicePixelRatio });
  }
  // Touches: `fingers` is a list of [id, x, y] put down together; up() lifts them all.
  down(fingers) {
    return this.browser.send('input.performActions', { context: this.context, actions: fingers.map(([id, x, y]) => ({
      type: 'pointer', id: `finger${id}`, parameters: { pointerType: 'touch' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }] })) });
  }
  up() { return this.browser.send('input.releaseActions', { context: this.context }); }
  async screenshot(file) {
    const { data } = await this.browser.send('browsingContext.captureScreenshot', { context: this.context });
    const buf = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, buf);
    return buf;
  }
  onLog(fn) {
    this.browser.on((m) => { if (m.method === 'log.entryAdded') fn(m.params); });
  }
}

module.exports = { Firefox, firefoxPath };
