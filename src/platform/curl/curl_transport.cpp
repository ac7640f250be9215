/*
 * Carries HTTP requests through libcurl without blocking the caller. Start builds an Exchange for
 * each request and hands its easy handle to the shared multi handle; the Exchange then stays in
 * open_, keyed by that handle. Nothing finishes unless Poll is called: it moves the transfers on,
 * turns each finished one into an HttpAnswer under the caller's id and drops its Exchange.
 */
#include "platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/number_text.h"

namespace curlnet {

namespace {
constexpr std::size_t kMostAnswer = 1 << 20;

// Held as a function static in the constructor, so libcurl is set up once, before the first
// handle, however many transports are made.
struct Global {
  Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~Global() { curl_global_cleanup(); }
};
}  // namespace

// Lives on the heap because libcurl holds raw pointers to it and to `sent`; moving the unique_ptr
// into open_ leaves those addresses as they were.
struct CurlTransport::Exchange {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url, sent, body;
  double retryAfter = -1;
  bool tooBig = false;

  ~Exchange() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Returning fewer bytes than were offered makes libcurl fail the transfer. The size is checked
  // before appending, so `body` never passes kMostAnswer.
  static std::size_t Write(char* data, std::size_t size, std::size_t n, void* self) {
    auto* x = static_cast<Exchange*>(self);
    if (x->body.size() + size * n > kMostAnswer) {
      x->tooBig = true;
      return 0;  // stops the transfer
    }
    x->body.append(data, size * n);
    return size * n;
  }
  static std::size_t Header(char* data, std::size_t size, std::size_t n, void* self) {
    auto* x = static_cast<Exchange*>(self);
    const std::string line(data, size * n);
    // sizeof counts the closing zero, so the name is 12 characters long. "Retry-After: 30\r\n"
    // leaves " 30\r\n", trimmed to "30", and retryAfter becomes 30; without a usable value it
    // stays -1.
    constexpr const char kName[] = "retry-after:";
    if (line.size() > sizeof kName - 1) {
      bool match = true;
      for (std::size_t i = 0; i + 1 < sizeof kName && match; ++i)
        match = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
      if (match) {  // seconds; an HTTP date is not waited for
        std::string_view value(line);
        value.remove_prefix(sizeof kName - 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
          value.remove_suffix(1);
        double s = 0;
        if (engine::ParseReal(value, 0, 1e9, s)) x->retryAfter = s;
      }
    }
    return size * n;
  }
};

CurlTransport::CurlTransport(std::string base) : base_(std::move(base)) {
  static Global global;
  multi_ = curl_multi_init();
}

// Easy handles leave the multi handle before they are cleaned up, and the multi handle goes last.
CurlTransport::~CurlTransport() {
  for (auto& [easy, x] : open_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), x->easy);
  open_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool CurlTransport::Start(std::uint64_t id, const session::HttpRequest& r) {
  if (!multi_) return false;
  auto x = std::make_unique<Exchange>();
  x->id = id;
  x->easy = curl_easy_init();
  if (!x->easy) return false;
  x->url = base_ + r.path;
  x->sent = r.body;
  CURL* e = x->easy;
  curl_easy_setopt(e, CURLOPT_URL, x->url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Exchange::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, x.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Exchange::Header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, x.get());
  if (r.method == "POST" || r.method == "PUT") {
    // A PUT is set up as a POST with only the method word replaced. libcurl doesn't copy the body,
    // so it points into `sent`, which must live until the transfer ends.
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, x->sent.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x->sent.size()));
    if (r.method == "PUT") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
  }
  // No "Expect: 100-continue": a small body goes at once.
  x->headers = curl_slist_append(x->headers, "Expect:");
  if (!r.contentType.empty())
    x->headers = curl_slist_append(x->headers, ("Content-Type: " + r.contentType).c_str());
  if (!r.bearer.empty())
    x->headers = curl_slist_append(x->headers, ("Authorization: Bearer " + r.bearer).c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, x->headers);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return false;
  open_[e] = std::move(x);
  return true;
}

void CurlTransport::Poll(std::vector<std::pair<std::uint64_t, session::HttpAnswer>>& ended) {
  if (!multi_ || open_.empty()) return;
  auto* m = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = open_.find(msg->easy_handle);
    if (it == open_.end()) continue;
    Exchange& x = *it->second;
    session::HttpAnswer a;
    long status = 0;
    if (msg->data.result == CURLE_OK) curl_easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &status);
    // Status 0 means no usable answer: the transfer failed or the body was too big. The body is
    // then left empty.
    a.status = x.tooBig ? 0 : static_cast<int>(status);
    a.body = a.status ? std::move(x.body) : std::string();
    a.retryAfter = x.retryAfter;
    ended.emplace_back(x.id, std::move(a));
    // The message and `x` must not be used after this: removing the handle invalidates the first,
    // erasing the entry the second.
    curl_multi_remove_handle(m, x.easy);
    open_.erase(it);
  }
}

}  // namespace curlnet
