// A small DevTools-protocol client over chromium's --remote-debugging-pipe
// (messages separated by NUL on fds 3 and 4): no packages needed.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { poll } = require('./checks');

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  return null;
}

// Chromium's helper processes may still be writing there for a moment.
function removeProfile(dir) {
  try {
    fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.log(`  (could not remove ${dir}: ${e.message})`);
  }
}

class Browser {
  // A fresh profile, removed on close; or `profile`, kept (a browser
  // restart). `extra`: more switches (a screen, WebGL off).
  static launch(profile, extra = []) {
    const exe = chromiumPath();
    if (!exe) return Promise.reject(new Error('no chromium found (install the Debian package chromium)'));
    const keep = Boolean(profile);
    if (!profile) profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dragbike-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      // WebGL without a GPU.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // A closed network: nothing of chromium's own may try to reach out.
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--no-default-browser-check', '--disable-quic', '--disable-extensions',
      '--mute-audio',
      ...extra,
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root cannot sandbox
    args.push('about:blank');
    // Its own process group, so its helper processes go with it on close.
    const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const b = new Browser(proc, keep ? null : profile);
    return b.send('Browser.getVersion').then((v) => { b.version = v.product; return b; });
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    let buf = '';
    proc.stdio[4].on('data', (d) => {
      buf += d.toString('utf8');
      let i;
      while ((i = buf.indexOf('\0')) >= 0) {
        const msg = JSON.parse(buf.slice(0, i));
        buf = buf.slice(i + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject, method } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
    proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject, method } of this.pending.values()) reject(new Error(`${method}: chromium exited\n${this.stderr}`));
      this.pending.clear();
    });
    proc.on('error', () => {});
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  on(fn) { this.listeners.push(fn); }

  // In `context` (Target.createBrowserContext: a first visit's empty profile) if given.
  async newPage(context) {
    const { targetId } = await this.send('Target.createTarget',
      context ? { url: 'about:blank', browserContextId: context } : { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) { /* already gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    try {
      process.kill(-this.proc.pid, 'SIGKILL');  // helpers still running in its group
    } catch (e) { /* none left */ }
    if (this.profile) removeProfile(this.profile);
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  onEvent(fn) { this.browser.on((m) => { if (m.sessionId === this.sessionId) fn(m); }); }
  async eval(expr) {
    const r = await this.send('Runtime.evaluate', { expression: expr, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }
  async waitFor(expr, timeoutMs, what) {
    return poll(() => this.eval(expr), timeoutMs, what || expr);
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const buf = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, buf);
    return buf;
  }
}

module.exports = { Browser, chromiumPath, removeProfile };
