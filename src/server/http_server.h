// HTTP/1.1 on Boost.Beast: a few threads read and write every connection
// (with time limits, an 8 KiB header and a 16 KiB body at most), and two
// bounded sets of worker threads, each with its own database connection,
// answer them: one for submissions (which wait for the verifier), one for
// everything else, so reads never queue behind races.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/api.h"
#include "server/sql.h"

namespace server {

struct HttpOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 0;  // 0: any free port
  int ioThreads = 2;
  int readWorkers = 4;
  int submitWorkers = 8;
  std::size_t queue = 256;        // requests waiting for a worker, per set; past that 503
  std::size_t maxConnections = 1024;
  bool trustProxy = false;        // take the client's address from X-Real-IP
  std::function<std::unique_ptr<Sql>()> openSql;
};

class HttpServer {
 public:
  HttpServer(HttpOptions options, const Api& api);
  ~HttpServer();
  // Binds; throws with the reason when it cannot.
  void Listen();
  unsigned short port() const;
  // Serves until Stop (from another thread or a signal handler's thread).
  void Run();
  void Stop();

  struct Impl;  // the sessions' view of the server

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
