/*
 * Runs the real dragbike binary and a PostgreSQL script as child processes and turns their output
 * into values that tests can compare. One-shot commands go through a shell helper that captures
 * standard output, with files in a temporary folder carrying recordings in and out. The long-lived
 * server is spawned directly, so its process id can be signalled and reaped, and its port is read
 * from the first line it prints. Requests are then sent to that port over a plain socket. Most
 * failures come back as an empty string, -1 or status 0, while a server that doesn't start throws.
 */
#include "server/server_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/sql.h"

extern char** environ;

namespace servertest {
namespace {

// Returns only what the command prints. The exit status is dropped, so a failed start and a silent
// command both give an empty string, and callers judge success by the text or by a file left
// behind.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

const std::string kScript = std::string(DRAGBIKE_SOURCE_DIR) + "/tests/server/pg_cluster.sh";

}  // namespace

// A file that can't be opened reads as empty, which Race and PgCluster pass on as "no recording"
// and "no cluster".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable string of our
  // own.
  std::string tmpl = (std::filesystem::temp_directory_path() / "dragbike-server-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string Dragbike(const std::string& args) {
  return Shell(std::string(DRAGBIKE_BINARY) + " " + args + " 2>/dev/null");
}

// The returned string is read before dir is destroyed, so the recording outlives its file. A run
// that fails to write one gives an empty string.
std::string Race(const std::string& args) {
  TempDir dir;
  const std::string file = dir.path() + "/run.replay";
  Shell(std::string(DRAGBIKE_BINARY) + " run " + args + " --record " + file + " >/dev/null 2>&1");
  return ReadFile(file);
}

std::string BotRun(int cls, int bike, bool far, int seed, double skill) {
  return Race("--player " + std::to_string(cls) + ":" + std::to_string(bike) +
              " --mode solo --distance " + (far ? "far" : "near") + " --seed " +
              std::to_string(seed) + " --bot " + std::to_string(skill));
}

double ReplayEt(const std::string& recording, bool far) {
  TempDir dir;
  const std::string file = dir.path() + "/ghost.replay";
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // binary opens it.
  std::ofstream(file, std::ios::binary) << recording;
  const std::string out = Shell(std::string(DRAGBIKE_BINARY) + " replay " + file + " 2>/dev/null");
  // The last result event counts, and it is parsed through to the end of the output. Anything but
  // white space after the object makes the parse fail and gives -1.
  const std::size_t last = out.rfind("{\"event\":\"result\"");
  if (last == std::string::npos) return -1;
  const auto j = nlohmann::json::parse(out.substr(last), nullptr, false);
  if (j.is_discarded()) return -1;
  // A key missing from these objects reads as null here, so a slip without the wanted time also
  // ends as -1.
  const auto& v = j["slip"]["player"][far ? "quarter_et_s" : "eighth_et_s"];
  return v.is_number() ? v.get<double>() : -1;
}

// ------------------------------------------------------------ PostgreSQL ----

PgCluster& PgCluster::Get() {
  // Built on the first call and destroyed at normal process exit, which is when the cluster is
  // stopped.
  static PgCluster c;
  return c;
}

PgCluster::PgCluster() {
  // The cluster's folder must be reachable by the postgres user when run as root.
  ::chmod(dir_.path().c_str(), 0755);
  // Output goes to stderr because a server left running with Shell's pipe as its stdout would keep
  // Shell waiting for end of file.
  Shell("bash " + kScript + " start " + dir_.path() + "/c >&2");
  uri_ = ReadFile(dir_.path() + "/c/uri");
  while (!uri_.empty() && (uri_.back() == '\n' || uri_.back() == ' ')) uri_.pop_back();
}

PgCluster::~PgCluster() { Shell("bash " + kScript + " stop " + dir_.path() + "/c >/dev/null 2>&1"); }

// The process id and a counter keep names apart between test processes and calls: process 4321
// first makes t4321_1. The name then replaces whatever follows the last slash of the cluster's
// URI.
std::string PgCluster::NewDatabase() {
  std::string name = "t";
  name += std::to_string(::getpid());
  name += "_";
  name += std::to_string(++next_);
  auto sql = server::OpenSql(uri_);
  sql->Exec("CREATE DATABASE " + name);
  return uri_.substr(0, uri_.rfind('/') + 1) + name;
}

pid_t PgCluster::Postmaster() const {
  const std::string pidfile = ReadFile(dir_.path() + "/c/data/postmaster.pid");
  // The process id is the first line of the file, and atol stops at its end. A missing file gives
  // 0, which kill() takes as the caller's own process group, so check before signalling.
  return static_cast<pid_t>(std::atol(pidfile.c_str()));
}

void PgCluster::Restart() {
  const std::string bin = [&] {
    std::string b = ReadFile(dir_.path() + "/c/bin");
    while (!b.empty() && b.back() == '\n') b.pop_back();
    return b;
  }();
  // The text between the last colon and the last slash: 5433 from a URI ending in
  // ":5433/postgres". Keeping the port keeps URIs already handed out valid.
  const std::string port = uri_.substr(uri_.rfind(':') + 1, uri_.rfind('/') - uri_.rfind(':') - 1);
  // PostgreSQL refuses to run as root.
  const std::string as = ::getuid() == 0 ? "runuser -u postgres -- " : "";
  const std::string c = dir_.path() + "/c";
  Shell("timeout 60 " + as + bin + "/pg_ctl -D " + c + "/data -l " + c +
        "/server.log -w -t 50 -o '-p " + port + " -k " + c +
        " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200' start >/dev/null 2>&1");
}

// ------------------------------------------------------------------ HTTP ----

HttpResult Http(unsigned short port, const std::string& method, const std::string& target,
                const std::string& body, const std::string& secret) {
  HttpResult r;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return r;
  // The limit applies to each send or receive, not to the whole exchange.
  timeval tv{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return r;
  }
  // With "Connection: close" the end of the stream marks the end of the answer, so the read loop
  // below needs no length.
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!secret.empty()) req += "Authorization: Bearer " + secret + "\r\n";
  if (!body.empty() || method == "POST" || method == "PUT")
    req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  for (std::size_t at = 0; at < req.size();) {
    // A send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, req.data() + at, req.size() - at, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer (413) before it reads everything
    at += static_cast<std::size_t>(n);
  }
  std::string in;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  const std::size_t end = in.find("\r\n\r\n");
  // "HTTP/1.1 200" is 12 characters, with the status starting at index 9. Anything shorter, or
  // without the blank line after the headers, stays status 0.
  if (in.size() < 12 || end == std::string::npos) return r;
  r.status = std::atoi(in.c_str() + 9);
  const std::string head = in.substr(0, end);
  // Searched in the headers alone, so a body can't match. The leading line break ties it to a
  // line's start, and the whole pattern is the 15 characters skipped below.
  const std::size_t ra = head.find("\r\nRetry-After: ");
  if (ra != std::string::npos) r.retryAfter = std::atoi(head.c_str() + ra + 15);
  r.body = in.substr(end + 4);
  return r;
}

// ---------------------------------------------------------------- server ----

Server::Server(const std::string& db, const std::vector<std::string>& args) {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the server, apart from the copy that dup2 makes its
  // standard output.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  std::vector<std::string> words = {DRAGBIKE_BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers refer into words, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, DRAGBIKE_BINARY, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start dragbike serve");
  }
  // "listening on 127.0.0.1:PORT", within a bounded wait.
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    // Short waits let the loop look at the deadline again even when the server prints nothing.
    if (::poll(&p, 1, 200) <= 0) continue;
    char c[256];
    const ssize_t n = ::read(out[0], c, sizeof c);
    // End of file means the server closed its output or died. It is seen only because our own
    // write end was closed after the spawn.
    if (n <= 0) break;
    line.append(c, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  const std::size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    // A constructor that throws gets no destructor call, so the child must be reaped here.
    Kill(SIGKILL);
    throw std::runtime_error("dragbike serve did not start: " + line);
  }
  port_ = static_cast<unsigned short>(std::atoi(line.c_str() + colon + 1));
}

Server::~Server() {
  if (pid_ > 0) Kill(SIGTERM);
}

// Signals the server and waits until it is reaped. One still alive after ten seconds gets SIGKILL,
// so a hung shutdown can't hang the tests.
void Server::Kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once reaped, the id may be given to another process. Clearing it turns a second Kill and the
  // destructor into no-ops.
  pid_ = -1;
}

// Any answer but a 201 with readable JSON gives a device with id 0.
TestDevice NewDevice(unsigned short port) {
  const HttpResult r = Http(port, "POST", "/v1/devices");
  const auto j = nlohmann::json::parse(r.body, nullptr, false);
  TestDevice d;
  if (r.status != 201 || j.is_discarded()) return d;
  d.id = j["device"].get<long long>();
  d.secret = j["secret"].get<std::string>();
  d.name = j["name"].get<std::string>();
  return d;
}

}  // namespace servertest
