// The verifier's processes: started once with the server, each racing one
// submission at a time in its sandbox, fed through a pipe from a bounded
// queue. A worker that overruns its time or dies is killed and started again;
// its submission is refused, the others never notice.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/verifier.h"

namespace server {

struct PoolOptions {
  std::string binary;   // the dragbike binary; its `verify-worker` command is the worker
  int workers = 2;
  std::size_t queue = 64;   // submissions waiting at most; past that VerifierBusy
  int wallSeconds = 5;      // per submission, waiting included once it is taken
};

class VerifierPool {
 public:
  explicit VerifierPool(PoolOptions options);
  ~VerifierPool();
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // Blocks until a worker has raced it. Throws VerifierBusy when the queue is full.
  Verdict Verify(std::string_view recording);

  // The workers' process ids (for tests that kill one).
  std::vector<pid_t> Pids();

 private:
  struct Worker {
    pid_t pid = -1;
    int in = -1, out = -1;  // our ends: write requests, read answers
  };
  struct Job {
    std::string recording;
    std::promise<Verdict> done;
  };
  void Start(Worker& w);
  void Stop(Worker& w);
  bool Exchange(Worker& w, const std::string& request, std::string& answer);
  void Serve(std::size_t index);

  PoolOptions o_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<Worker> workers_;
  std::vector<std::thread> threads_;
};

// The worker's side: reads submissions from stdin and answers on stdout
// until stdin closes. Returns the process's exit status.
int RunVerifyWorker();

}  // namespace server
