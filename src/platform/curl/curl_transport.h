// The desktop's HTTP for the online boards: libcurl's multi interface, moved
// on by Poll once a frame (no thread, no waiting). Each exchange is bounded:
// a few seconds to connect, twenty in all, a megabyte of answer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "session/online.h"

namespace curlnet {

class CurlTransport : public session::HttpTransport {
 public:
  // `base`: the server's root, "http://127.0.0.1:8787".
  explicit CurlTransport(std::string base);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  bool Start(std::uint64_t id, const session::HttpRequest& request) override;
  void Poll(std::vector<std::pair<std::uint64_t, session::HttpAnswer>>& ended) override;

  const std::string& base() const { return base_; }

 private:
  struct Exchange;
  std::string base_;
  void* multi_ = nullptr;  // CURLM
  std::map<void*, std::unique_ptr<Exchange>> open_;  // by easy handle
};

}  // namespace curlnet
