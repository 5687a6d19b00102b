#pragma once
// An event of a platform object (an ad, a game-services call) that handlers subscribe to.
// A subscription is a Connection: the handler is detached when the connection goes, so a
// behaviour that keeps its connections as members is detached when it ends, and an
// event that goes first leaves its connections harmless.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> detach) : detach_(std::move(detach)) {}
  Connection(Connection&& o) noexcept : detach_(std::exchange(o.detach_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      detach_ = std::exchange(o.detach_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }
  void Disconnect() {
    if (auto d = std::exchange(detach_, nullptr)) d();
  }
  bool connected() const { return detach_ != nullptr; }

 private:
  std::function<void()> detach_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Connection Connect(Handler h) {
    auto id = ++state_->next;
    state_->handlers.push_back({id, std::move(h)});
    std::weak_ptr<State> weak = state_;
    return Connection([weak, id] {
      if (auto s = weak.lock()) {
        auto& v = s->handlers;
        for (auto it = v.begin(); it != v.end(); ++it)
          if (it->first == id) {
            v.erase(it);
            break;
          }
      }
    });
  }
  // Calls the handlers connected now, in the order they connected; one that is detached
  // by an earlier handler is not called.
  void Emit(Args... args) {
    std::vector<unsigned long> ids;
    for (auto& [id, h] : state_->handlers) ids.push_back(id);
    auto keep = state_;
    for (unsigned long id : ids)
      for (auto& [hid, h] : keep->handlers)
        if (hid == id) {
          Handler call = h;  // the handler may detach itself
          call(args...);
          break;
        }
  }
  size_t size() const { return state_->handlers.size(); }

 private:
  struct State {
    unsigned long next = 0;
    std::vector<std::pair<unsigned long, Handler>> handlers;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
