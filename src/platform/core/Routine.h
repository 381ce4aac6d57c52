#pragma once
// Timed sequences: a behaviour operation written as a C++20 coroutine that waits between steps.
//
//   kb::Routine Blink() {
//     show();
//     co_await kb::wait(0.9);      // seconds of game time (stops while paused)
//     hide();
//     co_await kb::nextFrame();
//   }
//   startRoutine(Blink());
//
// A routine runs at once up to its first wait, then resumes in the frame's sequence phase. It
// lives until it ends or its behaviour's object is destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kb {

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0.0;       // scaled time at which the wait ends
    bool waitingFrame = false;   // waits for one frame only
    std::uint64_t suspendedFrame = 0;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Awaitables. Their effect is read by the engine's routine runner from the promise.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitFrame nextFrame() { return WaitFrame{}; }

}  // namespace kb
