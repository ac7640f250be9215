// Runs something that must not wait on a FIFO: should it wait, writers open
// the FIFOs after a few seconds to free it, and the caller learns it waited.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace fifo_guard {

// True when `fn` came back on its own; false when it had to be freed.
template <class Fn>
bool ReturnsWithoutAWriter(const std::vector<std::string>& fifos, Fn fn) {
  std::atomic<bool> done{false}, freed{false};
  std::thread rescue([&] {
    for (int waited = 0; waited < 500 && !done; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A writer that closes at once: the reader sees an empty file. Again and
    // again, in case it opens them in turn.
    while (!done) {
      freed = true;
      for (const std::string& f : fifos) {
        const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  fn();
  done = true;
  rescue.join();
  return !freed;
}

}  // namespace fifo_guard
