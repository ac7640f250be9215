/*
 * Sends HTTP requests through the browser's fetch and hands the answers back by polling. Start
 * does not wait; answers queue in the order they finish, not the order they started, and Poll
 * appends them to the caller's vector. A network failure or the 20-second timeout arrives as an
 * answer with status 0, not as a failed Start.
 */
#include "fetch_transport.h"  // beside this file

#include <emscripten.h>

#include <cstdint>
#include <string>

// Answers wait in Module.dragbikeFetched until Poll takes them, one at a time.
EM_JS(int, FetchStart,
      (double id, const char* method, const char* path, const char* body, int bodyLength,
       const char* contentType, const char* bearer),
      {
        const headers = {};
        const type = UTF8ToString(contentType);
        const secret = UTF8ToString(bearer);
        if (type) headers["Content-Type"] = type;
        if (secret) headers["Authorization"] = "Bearer " + secret;
        const init = {method : UTF8ToString(method), headers : headers, cache : "no-store"};
        if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
        const done = Module.dragbikeFetched || (Module.dragbikeFetched = []);
        const timeout = new AbortController();
        const timer = setTimeout(() => timeout.abort(), 20000);
        init.signal = timeout.signal;
        fetch(UTF8ToString(path), init)
            .then(async (r) => {
              const bytes = new Uint8Array(await r.arrayBuffer());
              const wait = parseFloat(r.headers.get("Retry-After"));
              done.push({id : id, status : r.status, body : bytes, retry : isFinite(wait) ? wait : -1});
            })
            .catch(() => done.push({id : id, status : 0, body : new Uint8Array(0), retry : -1}))
            .finally(() => clearTimeout(timer));
        return 1;
      });
// The next answer's id, status, wait and length; -1: none.
EM_JS(double, FetchNext, (int* status, double* retry, int* length), {
  const done = Module.dragbikeFetched;
  if (!done || !done.length) return -1;
  const a = done[0];
  HEAP32[status >> 2] = a.status;
  HEAPF64[retry >> 3] = a.retry;
  HEAP32[length >> 2] = Math.min(a.body.length, 1 << 20);
  return a.id;
});
// Copies the next answer's body out and forgets it.
EM_JS(void, FetchTake, (char* into, int length), {
  const a = Module.dragbikeFetched.shift();
  HEAPU8.set(a.body.subarray(0, length), into);
});
// `fn`: a function's index in the module's table.
EM_JS(void, ListenOnline, (int fn), {
  addEventListener("online", () => { getWasmTableEntry(fn)(); });
});

namespace webfront {

bool FetchTransport::Start(std::uint64_t id, const session::HttpRequest& r) {
  // The strings and body are copied during this call, so the request need not outlive it. The id
  // travels as a double, exact up to 2^53.
  return FetchStart(static_cast<double>(id), r.method.c_str(), r.path.c_str(), r.body.data(),
                    static_cast<int>(r.body.size()), r.contentType.c_str(), r.bearer.c_str()) == 1;
}

void FetchTransport::Poll(std::vector<std::pair<std::uint64_t, session::HttpAnswer>>& ended) {
  for (;;) {
    int status = 0, length = 0;
    double retry = -1;
    // FetchNext only looks at the first answer, so the body can be sized; FetchTake removes it and
    // must run even for length 0, or the loop would meet the same answer forever.
    const double id = FetchNext(&status, &retry, &length);
    if (id < 0) return;
    session::HttpAnswer a;
    a.status = status;
    // A Retry-After of "120" gives 120; a missing header or an HTTP date gives -1.
    a.retryAfter = retry;
    // A body longer than 1 << 20 bytes is cut off there.
    a.body.resize(static_cast<std::size_t>(length));
    FetchTake(a.body.data(), length);
    ended.emplace_back(static_cast<std::uint64_t>(id), std::move(a));
  }
}

// In WebAssembly a function pointer is an index into the function table, hence the cast. The
// listener is never removed, so `fn` must stay callable, and each call adds another.
void OnBackOnline(void (*fn)()) { ListenOnline(static_cast<int>(reinterpret_cast<std::intptr_t>(fn))); }

}  // namespace webfront
