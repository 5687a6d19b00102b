#pragma once
// What the two kinds of game services share of their screens and answers: the local
// stand-in (local_game_services.h) and the server's (online_game_services.h). The answers
// queued for the platform's point of the frame, the toast, an open screen built again
// when the window's size changes, and the frame every screen is drawn in.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/game_services.h"

namespace platform {

class LayerView;

class ServicesScreens {
 public:
  virtual ~ServicesScreens();

 protected:
  explicit ServicesScreens(engine::Engine& engine);

  // A call's answer, given at the next step.
  void Answer(Done done, bool success);
  // The first part of each step: an open screen follows the window's size, a toast goes
  // when its time is up, and the answers queued before it are given.
  void StepScreens();
  // A line over whatever shows, for a moment.
  void Toast(const std::string& en, const std::string& it);
  bool Italian() const;
  // The view of the screen `name`, new: its cover, its backdrop and the close button,
  // which calls `close`.
  LayerView& NewView(const std::string& name, std::function<void()> close);
  virtual bool ScreenOpen() const = 0;
  virtual void BuildScreen() = 0;

  engine::Engine& engine_;
  std::unique_ptr<LayerView> view_, toast_;

 private:
  std::vector<std::pair<Done, bool>> answers_;
  double toast_until_ = 0;
  int screen_w_ = 0, screen_h_ = 0;
};

}  // namespace platform
