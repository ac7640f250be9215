// The lock-free hand-off: the reader only ever sees whole blocks, each newer
// than the last, and always ends on the writer's final one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound/handoff.h"

namespace {
struct Block {
  long long stamp[64];
};
}  // namespace

TEST(soundHandoff, ReaderSeesWholeBlocksInOrder) {
  sound::TripleBuffer<Block> tb;
  constexpr long long kBlocks = 200000, kLead = 256;
  std::atomic<long long> seen{0};
  std::thread writer([&] {
    for (long long n = 1; n <= kBlocks; ++n) {
      // Never more than kLead ahead of the reader, so the two really overlap.
      while (n - seen.load() > kLead) std::this_thread::yield();
      Block& b = tb.WriteBlock();
      for (long long& s : b.stamp) s = n;
      tb.Publish();
    }
  });
  long long last = 0, torn = 0, backwards = 0, taken = 0;
  while (last < kBlocks) {
    if (!tb.Acquire()) continue;
    const Block& b = tb.ReadBlock();
    for (long long s : b.stamp) torn += s != b.stamp[0];
    backwards += b.stamp[0] <= last;
    last = b.stamp[0];
    seen.store(last);
    ++taken;
  }
  writer.join();
  EXPECT_EQ(torn, 0) << "a block changed while the reader held it";
  EXPECT_EQ(backwards, 0) << "a block came twice or out of order";
  EXPECT_EQ(last, kBlocks);
  EXPECT_GE(taken, kBlocks / kLead);
  EXPECT_FALSE(tb.Acquire()) << "nothing new after the last block";
}
