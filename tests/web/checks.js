// What the browser tests share: their checks, counted and told one a line,
// a sleep, and the poll that waits for a page to show something.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Checks {
  constructor() {
    this.passed = 0;
    this.failed = 0;
    this.check = this.check.bind(this);
  }
  check(ok, what, detail) {
    if (ok) {
      this.passed++;
      console.log(`  ok    ${what}`);
    } else {
      this.failed++;
      console.log(`  FAIL  ${what}${detail ? ': ' + detail : ''}`);
    }
    return ok;
  }
}

// `get`'s first truthy answer (a throw counts as none), polled every 50 ms;
// past `timeoutMs` a throw naming `what`.
async function poll(get, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    let v;
    try { v = await get(); } catch (e) { v = undefined; }
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(50);
  }
}

module.exports = { Checks, poll, sleep };
