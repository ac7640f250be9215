// Waiting routines: `co_await WaitSeconds{0.35f}` suspends a routine for that
// many seconds of scaled game time. Started with Component::StartRoutine.
#pragma once

#include <cstddef>
#include <exception>

#include "engine/std_compat.h"

namespace engine {

class Scene;
class Component;

// Fixed-size blocks for routine frames, one pool per thread, topped up when a
// scene is made: starting a routine in a frame step takes a block instead of
// the heap, and races on several threads never share one.
class FramePool {
 public:
  static constexpr std::size_t kBlock = 512;  // bytes, header included

  static FramePool& Local();  // this thread's
  // At least `blocks` free blocks from now on (allocates the missing ones).
  void Reserve(std::size_t blocks);
  std::size_t blocks() const { return blocks_; }  // made so far
  std::size_t spare() const { return spare_; }    // free now

  void* Take();  // grows (allocates) only when every block is in use
  void Give(void* block);

  ~FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

 private:
  FramePool() = default;
  struct Free {
    Free* next;
  };
  Free* free_ = nullptr;
  std::size_t blocks_ = 0, spare_ = 0;
};

class Routine {
 public:
  struct promise_type {
    Scene* scene = nullptr;
    Component* owner = nullptr;
    Routine get_return_object() {
      return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    // Frames come from this thread's pool (a frame too big for a block from
    // the heap).
    static void* operator new(std::size_t size) { return NewFrame(size); }
    static void operator delete(void* frame, std::size_t size) { DeleteFrame(frame, size); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  static void* NewFrame(std::size_t size);
  static void DeleteFrame(void* frame, std::size_t size);
  Handle handle_ = nullptr;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine
