#include "engine/routine.h"

#include <new>

namespace engine {

namespace {
// Room for where the block came from, keeping the frame at the default new
// alignment.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__ > sizeof(void*)
                                    ? __STDCPP_DEFAULT_NEW_ALIGNMENT__
                                    : sizeof(void*);
// Set once this thread's pool is gone (thread exit): frames freed later, by
// whatever outlived it, go straight back to the heap.
thread_local bool tPoolGone = false;
}  // namespace

FramePool& FramePool::Local() {
  thread_local FramePool pool;
  return pool;
}

FramePool::~FramePool() {
  while (free_) {
    Free* f = free_;
    free_ = f->next;
    ::operator delete(f);
  }
  tPoolGone = true;
}

void FramePool::Reserve(std::size_t blocks) {
  while (spare_ < blocks) {
    ++blocks_;
    Give(::operator new(kBlock));
  }
}

void* FramePool::Take() {
  if (!free_) {
    ++blocks_;
    return ::operator new(kBlock);
  }
  Free* f = free_;
  free_ = f->next;
  --spare_;
  return f;
}

void FramePool::Give(void* block) {
  auto* f = static_cast<Free*>(block);
  f->next = free_;
  free_ = f;
  ++spare_;
}

void* Routine::NewFrame(std::size_t size) {
  const bool pooled = !tPoolGone && size + kHeader <= FramePool::kBlock;
  void* block = pooled ? FramePool::Local().Take() : ::operator new(size + kHeader);
  *static_cast<bool*>(block) = pooled;
  return static_cast<std::byte*>(block) + kHeader;
}

void Routine::DeleteFrame(void* frame, std::size_t /*size*/) {
  void* block = static_cast<std::byte*>(frame) - kHeader;
  if (*static_cast<bool*>(block) && !tPoolGone)
    FramePool::Local().Give(block);
  else
    ::operator delete(block);
}

}  // namespace engine
