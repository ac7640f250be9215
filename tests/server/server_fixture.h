// What the server's tests share: recordings raced by the real binary, a
// throwaway PostgreSQL cluster, `dragbike serve` as a child process on a free
// loopback port, and a small HTTP client.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

std::string ReadFile(const std::string& path);

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What `dragbike ARGS` prints on its standard output.
std::string Dragbike(const std::string& args);
// `dragbike run ARGS --record FILE`'s recording (a solo run unless ARGS say otherwise).
std::string Race(const std::string& args);
// A solo run by the bot: class, bike, far line or near, seed, skill.
std::string BotRun(int cls, int bike, bool far, int seed, double skill = 0.9);
// The result line's elapsed time of `dragbike replay` of these bytes (-1: none).
double ReplayEt(const std::string& recording, bool far);

// A cluster of its own, started on first use and stopped with the process
// (tests/server/pg_cluster.sh). Uri() is empty when PostgreSQL is missing.
class PgCluster {
 public:
  static PgCluster& Get();
  const std::string& Uri() const { return uri_; }
  // A new empty database on the cluster, as a URI.
  std::string NewDatabase();
  // The postmaster's process id.
  pid_t Postmaster() const;
  // Starts the cluster again after its postmaster was killed.
  void Restart();
  ~PgCluster();

 private:
  PgCluster();
  TempDir dir_;
  std::string uri_;
  int next_ = 0;
};

struct HttpResult {
  int status = 0;  // 0: no answer (connection refused or cut)
  std::string body;
  int retryAfter = -1;
};

HttpResult Http(unsigned short port, const std::string& method, const std::string& target,
                const std::string& body = {}, const std::string& secret = {});

// `dragbike serve --listen 127.0.0.1:0 --db DB ARGS`, waited for until it listens.
class Server {
 public:
  Server(const std::string& db, const std::vector<std::string>& args = {});
  ~Server();
  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  void Kill(int signal);  // and reap it
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

// A device made through the API: id and secret.
struct TestDevice {
  long long id = 0;
  std::string secret, name;
};
TestDevice NewDevice(unsigned short port);

}  // namespace servertest
