#pragma once
// Timed routines as C++20 coroutines. A routine runs a step, waits one frame or some
// seconds, and resumes where it left off:
//
//   engine::Routine Blink() {
//     while (true) { Show(); co_await engine::NextFrame{}; }
//   }
//   StartRoutine(Blink());   // runs the first step at once
//
// Every wait lasts at least one frame. A routine belongs to the behaviour that started
// it and ends with it (and so with its object and its scene).
#include <cstdint>
#include <exception>
#include <vector>
#include "engine/coroutine.h"

namespace engine {

class Behaviour;

struct NextFrame {};
struct WaitSeconds {
  double seconds;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds };
    Wait wait = Wait::None;
    double seconds = 0;

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    auto await_transform(NextFrame) {
      wait = Wait::Frame;
      return co::suspend_always{};
    }
    auto await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return co::suspend_always{};
    }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

using RoutineId = uint64_t;

// The routines of one scene, resumed once per frame in the order they were started.
class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();
  // Ends every routine (the scene is going).
  void Clear();
  // Runs the first step now; returns 0 when the routine ended within it.
  RoutineId Start(Behaviour* owner, Routine r, int64_t frame, double time);
  void Stop(RoutineId id);
  void StopAllOf(const Behaviour* owner);
  bool Running(RoutineId id) const;
  // Resumes every routine whose wait is over at this frame and time.
  void Tick(int64_t frame, double time);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    RoutineId id;
    Behaviour* owner;
    Routine::Handle handle;
    int64_t wake_frame;  // resume no earlier than this frame
    double wake_time;    // ... and no earlier than this time
    bool stopped;
  };
  // Resumes one entry; false when it ended or was stopped.
  bool Step(Entry& e, int64_t frame, double time);
  void Sweep();

  std::vector<Entry> entries_;
  RoutineId next_id_ = 1;
  int running_depth_ = 0;
  bool needs_sweep_ = false;
};

}  // namespace engine
