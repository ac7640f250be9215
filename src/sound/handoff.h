// Parameter blocks from the game thread to the audio callback, without a lock.
#pragma once

#include <atomic>

namespace sound {

// Latest-value hand-off between one writer and one reader, lock-free: the
// writer fills its own block and swaps it into the middle; the reader swaps
// the middle for its own block when the middle holds a newer one.
template <class T>
class TripleBuffer {
 public:
  T& WriteBlock() { return blocks_[back_]; }
  void Publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }
  // True when a newer block arrived; ReadBlock() is then that block.
  bool Acquire() {
    if (!(middle_.load(std::memory_order_acquire) & kFresh)) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return true;
  }
  const T& ReadBlock() const { return blocks_[front_]; }

 private:
  static constexpr unsigned kFresh = 4, kIndex = 3;
  T blocks_[3]{};
  unsigned back_ = 0, front_ = 1;  // owned by the writer / the reader
  std::atomic<unsigned> middle_{2};
};

}  // namespace sound
