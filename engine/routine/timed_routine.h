#pragma once
// TimedRoutine: a routine written as a coroutine, owned by a component and resumed by the frame.
//
//   TimedRoutine Blink(double period) {
//     for (;;) { toggle(); co_await waitSeconds(period); }
//   }
//   startRoutine(Blink(0.5));   // runs up to the first wait before startRoutine returns
//
// A wait of s seconds started at time t ends in the first frame whose time is at least t + s
// (tolerance 1e-6 s), and never in the frame that started it. waitEndOfFrame() resumes after the
// late per-frame calls of the current frame.

#include <exception>
#include <utility>

#include "engine/core/compat.h"

namespace ll {

struct RoutineWait {
  enum class Kind { None, Seconds, EndOfFrame };
  Kind kind = Kind::None;
  double seconds = 0;
};

class TimedRoutine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    TimedRoutine get_return_object() {
      return TimedRoutine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  TimedRoutine(TimedRoutine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  TimedRoutine& operator=(TimedRoutine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  TimedRoutine(const TimedRoutine&) = delete;
  TimedRoutine& operator=(const TimedRoutine&) = delete;
  ~TimedRoutine() { reset(); }

  // Hands the coroutine to the scheduler, which destroys it when it ends or is stopped.
  Handle release() { return std::exchange(handle_, nullptr); }

 private:
  explicit TimedRoutine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedRoutine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::Seconds, seconds};
  }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedRoutine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::EndOfFrame, 0};
  }
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitEndOfFrame waitEndOfFrame() { return {}; }

}  // namespace ll
