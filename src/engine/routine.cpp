#include "engine/routine.h"

#include <algorithm>

namespace engine {

namespace {
// Waits compare against accumulated frame times; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  // Destroying a frame may stop other routines: take the list first.
  std::vector<Entry> all;
  all.swap(entries_);
  for (auto& e : all)
    if (e.handle) e.handle.destroy();
}

bool Scheduler::Step(Entry& e, int64_t frame, double time) {
  Routine::Handle h = e.handle;
  ++running_depth_;
  h.resume();
  --running_depth_;
  if (h.done() || e.stopped) return false;
  auto& p = h.promise();
  e.wake_frame = frame + 1;
  e.wake_time = p.wait == Routine::promise_type::Wait::Seconds ? time + p.seconds : time;
  p.wait = Routine::promise_type::Wait::None;
  return true;
}

RoutineId Scheduler::Start(Behaviour* owner, Routine r, int64_t frame, double time) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  RoutineId id = next_id_++;
  entries_.push_back(Entry{id, owner, h, frame, time, false});
  // The entry may move while the first step starts other routines: step a copy of
  // its index, not a reference.
  size_t index = entries_.size() - 1;
  Entry copy = entries_[index];
  bool alive = Step(copy, frame, time);
  // Find it again: earlier entries may have been swept meanwhile (never during a step).
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return 0;
  if (!alive || it->stopped) {
    it->stopped = true;
    needs_sweep_ = true;
    if (running_depth_ == 0) Sweep();
    return 0;
  }
  it->wake_frame = copy.wake_frame;
  it->wake_time = copy.wake_time;
  return id;
}

void Scheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id && !e.stopped) {
      e.stopped = true;
      needs_sweep_ = true;
    }
  if (running_depth_ == 0) Sweep();
}

void Scheduler::StopAllOf(const Behaviour* owner) {
  for (auto& e : entries_)
    if (e.owner == owner && !e.stopped) {
      e.stopped = true;
      needs_sweep_ = true;
    }
  if (running_depth_ == 0) Sweep();
}

bool Scheduler::Running(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id && !e.stopped; });
}

void Scheduler::Tick(int64_t frame, double time) {
  // Routines started during this tick wait for the next frame.
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    if (entries_[i].stopped) continue;
    if (frame < entries_[i].wake_frame || time + kTimeEpsilon < entries_[i].wake_time) continue;
    Entry copy = entries_[i];
    bool alive = Step(copy, frame, time);
    // Stepping never removes entries (sweeps wait for depth 0), so index i is still ours.
    Entry& e = entries_[i];
    if (!alive || e.stopped) {
      e.stopped = true;
      needs_sweep_ = true;
    } else {
      e.wake_frame = copy.wake_frame;
      e.wake_time = copy.wake_time;
    }
  }
  Sweep();
}

void Scheduler::Sweep() {
  if (!needs_sweep_ || running_depth_ > 0) return;
  needs_sweep_ = false;
  // Destroying a frame can run destructors that stop other routines: collect first.
  std::vector<Routine::Handle> dead;
  auto keep = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    if (!e.stopped) return false;
    dead.push_back(e.handle);
    return true;
  });
  entries_.erase(keep, entries_.end());
  for (auto h : dead) h.destroy();
}

}  // namespace engine
