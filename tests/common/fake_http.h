// An HTTP transport the test answers by hand, one request at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "session/online.h"

namespace fake_http {

class Transport : public session::HttpTransport {
 public:
  bool Start(std::uint64_t id, const session::HttpRequest& r) override {
    started.push_back({id, r});
    return true;
  }
  void Poll(std::vector<std::pair<std::uint64_t, session::HttpAnswer>>& ended) override {
    ended.swap(answers);
    answers.clear();
  }
  // Answers the oldest request still open; hands it back.
  session::HttpRequest Answer(int status, std::string body, double retryAfter = -1) {
    EXPECT_FALSE(started.empty());
    if (started.empty()) return {};
    auto [id, r] = started.front();
    started.erase(started.begin());
    answers.push_back({id, session::HttpAnswer{status, std::move(body), retryAfter}});
    return r;
  }
  std::vector<std::pair<std::uint64_t, session::HttpRequest>> started;
  std::vector<std::pair<std::uint64_t, session::HttpAnswer>> answers;
};

// What POST /v1/devices answers.
inline std::string DeviceBody(const std::string& secret) {
  return R"({"device": 17, "secret": ")" + secret + R"(", "name": "Rider-7Q4K"})";
}

}  // namespace fake_http
