/*
 * Hands recordings to child processes and brings their verdicts back. Verify queues a job holding
 * a promise and blocks on its future; a Serve thread, one per worker slot, takes the job, and
 * Exchange sends it down the slot's pipe as a length-prefixed frame and waits for the answer,
 * which Decode turns back into a Verdict. RunVerifyWorker is the child's end, using the same frame
 * functions on stdin and stdout. m_ guards the queue and the stopping flag.
 */
#include "server/verifier_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "server/api.h"
#include "server/sandbox.h"

extern char** environ;

namespace server {
namespace {

// ReadFrame checks a length against this before sizing its buffer, so a garbled header cannot ask
// for more than 1,048,576 bytes.
constexpr std::uint32_t kMaxFrame = 1u << 20;
constexpr int kCpuSecondsPerRun = 2;

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    // A pipe may take only part of the bytes, so the loop goes on from where the write ended.
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Reads exactly n bytes, waiting until `deadline` at most (none: forever).
bool ReadAll(int fd, char* p, std::size_t n,
             std::chrono::steady_clock::time_point* deadline = nullptr) {
  while (n) {
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      // Less than a millisecond left truncates to 0 and counts as expired; a negative timeout
      // would make poll wait forever.
      if (left.count() <= 0) return false;
      pollfd pfd{fd, POLLIN, 0};
      const int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
    }
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    // 0 is the end of the pipe: poll wakes for a hang-up too, so a worker's death ends the wait
    // before the deadline does.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteFrame(int fd, const std::string& s) {
  // The length goes first, high byte first: 300 bytes are announced as 0, 0, 1, 44.
  const std::uint32_t n = static_cast<std::uint32_t>(s.size());
  char head[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                  static_cast<char>(n)};
  return WriteAll(fd, head, 4) && WriteAll(fd, s.data(), s.size());
}

bool ReadFrame(int fd, std::string& s, std::chrono::steady_clock::time_point* deadline = nullptr) {
  unsigned char head[4];
  if (!ReadAll(fd, reinterpret_cast<char*>(head), 4, deadline)) return false;
  const std::uint32_t n = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                          (std::uint32_t{head[2]} << 8) | head[3];
  if (n > kMaxFrame) return false;
  s.resize(n);
  return ReadAll(fd, s.data(), n, deadline);
}

std::string Encode(const Verdict& v) {
  nlohmann::json j = {{"status", v.status},   {"error", v.error},       {"class", v.playerClass},
                      {"bike", v.bike},       {"far", v.far},           {"et", v.et},
                      {"reaction", v.reaction}, {"canonical", v.canonical}, {"sha256", v.sha256},
                      {"shape", v.shape},     {"false_start", v.falseStart},
                      {"countdown", v.countdown}};
  // As bit patterns: the bound is searched for exactly the tools raced.
  for (float t : v.tools) j["tools"].push_back(std::bit_cast<std::uint32_t>(t));
  return j.dump();
}

// False can leave v partly filled, when a later key is missing or of the wrong type, so the caller
// must discard it.
bool Decode(const std::string& s, Verdict& v) {
  const auto j = nlohmann::json::parse(s, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  try {
    v.status = j.at("status").get<int>();
    v.error = j.at("error").get<std::string>();
    v.playerClass = j.at("class").get<int>();
    v.bike = j.at("bike").get<int>();
    v.far = j.at("far").get<bool>();
    v.et = j.at("et").get<double>();
    v.reaction = j.at("reaction").get<double>();
    v.canonical = j.at("canonical").get<std::string>();
    v.sha256 = j.at("sha256").get<std::string>();
    v.shape = j.at("shape").get<std::string>();
    v.falseStart = j.at("false_start").get<bool>();
    v.countdown = j.at("countdown").get<int>();
    const auto& tools = j.at("tools");
    if (tools.size() != v.tools.size()) return false;
    for (std::size_t i = 0; i < v.tools.size(); ++i)
      v.tools[i] = std::bit_cast<float>(tools.at(i).get<std::uint32_t>());
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace

VerifierPool::VerifierPool(PoolOptions options) : o_(std::move(options)) {
  // At least one worker, or Verify would wait for good. The vector keeps this size, since each
  // Serve thread holds references into it.
  workers_.resize(static_cast<std::size_t>(std::max(1, o_.workers)));
  for (auto& w : workers_) Start(w);
  for (std::size_t i = 0; i < workers_.size(); ++i) threads_.emplace_back([this, i] { Serve(i); });
}

VerifierPool::~VerifierPool() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
  }
  cv_.notify_all();
  // Threads first: one that is still racing uses its worker until the job is done.
  for (auto& t : threads_) t.join();
  for (auto& w : workers_) Stop(w);
}

// Expects an empty slot, as Stop leaves it. On failure the slot stays empty with pid -1, and
// Exchange tries again with the next job.
void VerifierPool::Start(Worker& w) {
  int toWorker[2], fromWorker[2];
  // Close-on-exec keeps these ends out of the other workers, where a stray copy would hide the end
  // of the pipe; the copies made on 0 and 1 below do not carry the flag.
  if (::pipe2(toWorker, O_CLOEXEC) != 0) return;
  if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
    ::close(toWorker[0]);
    ::close(toWorker[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, toWorker[0], 0);
  posix_spawn_file_actions_adddup2(&fa, fromWorker[1], 1);
  char* argv[] = {const_cast<char*>(o_.binary.c_str()), const_cast<char*>("verify-worker"), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, o_.binary.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(toWorker[0]);
  ::close(fromWorker[1]);
  if (rc != 0) {
    ::close(toWorker[1]);
    ::close(fromWorker[0]);
    return;
  }
  w.pid = pid;
  w.in = toWorker[1];
  w.out = fromWorker[0];
}

void VerifierPool::Stop(Worker& w) {
  if (w.in >= 0) ::close(w.in);
  if (w.out >= 0) ::close(w.out);
  if (w.pid > 0) {
    ::kill(w.pid, SIGKILL);
    ::waitpid(w.pid, nullptr, 0);
  }
  w = Worker{};
}

bool VerifierPool::Exchange(Worker& w, const std::string& request, std::string& answer) {
  if (w.pid <= 0) Start(w);
  if (w.pid <= 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o_.wallSeconds);
  if (WriteFrame(w.in, request) && ReadFrame(w.out, answer, &deadline)) return true;
  // Killing it also discards a late or half-read answer, which would otherwise be taken for the
  // next submission's.
  Stop(w);  // overran, or died: a fresh one takes the next submission
  Start(w);
  return false;
}

void VerifierPool::Serve(std::size_t index) {
  // A worker gone away while we write must not take the server with it.
  signal(SIGPIPE, SIG_IGN);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Worker& w = workers_[index];
    std::string answer;
    Verdict v;
    // A worker that died on an earlier run must not cost this one: once more
    // on its fresh successor before the run is blamed.
    bool raced = Exchange(w, job.recording, answer) || Exchange(w, job.recording, answer);
    if (!raced || !Decode(answer, v)) {
      v = Verdict{};
      v.status = 422;
      v.error = "the run could not be raced within the verifier's limits";
    }
    job.done.set_value(std::move(v));
  }
}

Verdict VerifierPool::Verify(std::string_view recording) {
  std::future<Verdict> result;
  {
    std::lock_guard lock(m_);
    // Counts only waiting jobs; those being raced have left the queue.
    if (queue_.size() >= o_.queue) throw VerifierBusy();
    queue_.push_back(Job{std::string(recording), {}});
    // Fetched under the lock, before a Serve thread can take the job away.
    result = queue_.back().done.get_future();
  }
  cv_.notify_one();
  return result.get();
}

std::vector<pid_t> VerifierPool::Pids() {
  std::vector<pid_t> out;
  for (auto& w : workers_) out.push_back(w.pid);
  return out;
}

int RunVerifyWorker() {
  // Gone with the server, however it ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call sends no signal; being adopted by process 1 gives
  // that away.
  if (getppid() == 1) return 1;
  if (!LockDown({})) {
    std::fprintf(stderr, "dragbike verify-worker: cannot lock itself down: %s\n", std::strerror(errno));
    return 1;
  }
  std::string request;
  while (ReadFrame(0, request)) {
    CpuBudget(kCpuSecondsPerRun);
    if (!WriteFrame(1, Encode(Verify(request)))) return 1;
  }
  return 0;
}

}  // namespace server
