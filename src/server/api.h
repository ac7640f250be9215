// The versioned HTTP API (docs/online-api.md) as a function from a request to
// a response, apart from any socket: the HTTP server calls it on its worker
// threads, each with its own database connection.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/boards.h"
#include "server/sql.h"
#include "server/verifier.h"

namespace server {

struct Request {
  std::string method;   // "GET", "POST", ...
  std::string target;   // path and query
  std::string authorization;
  std::string address;  // the client's, for the per-address limits
  std::string body;
};

struct Response {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  int retryAfter = -1;  // seconds; < 0: no Retry-After
};

// Thrown by a verifier whose queue is full: the request is answered 503.
struct VerifierBusy : std::runtime_error {
  VerifierBusy() : std::runtime_error("the verifier's queue is full") {}
};

struct ApiOptions {
  int sim = 0;          // the race rules' version the boards are kept under
  bool limits = true;   // the rate limits (off only for load tests)
  // Races a recording again (in the verifier pool); may throw VerifierBusy.
  std::function<Verdict(std::string_view)> verify;
  // The board's best possible elapsed time for this run, when known: a run
  // quicker than it (QuickerThanPossible) is held for review.
  BestPossible bestPossible;
  std::function<double()> now;  // wall seconds, for the rate limits and receipts
};

class Api {
 public:
  explicit Api(ApiOptions options) : o_(std::move(options)) {}
  Response Handle(const Request& request, Sql& sql) const;

 private:
  ApiOptions o_;
};

}  // namespace server
