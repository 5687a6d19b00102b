/*
 * Gives the game services' screens a common frame: a queue of answers, a toast that times out, and
 * the view an open screen is drawn in. A derived class calls StepScreens at each step and supplies
 * ScreenOpen and BuildScreen, so that an open screen is built again when the window's size
 * changes. Sizes are laid out for a window 720 high and scaled to the real height.
 */
#include "platform/services_screens.h"

#include "engine/clock.h"
#include "engine/services.h"
#include "platform/layer_view.h"
#include "platform/services_look.h"

namespace platform {

using namespace services_look;

ServicesScreens::ServicesScreens(engine::Engine& engine) : engine_(engine) {}

// Defined here because the header only declares LayerView, and a unique_ptr must see the whole
// class to delete it.
ServicesScreens::~ServicesScreens() {
  view_.reset();
  toast_.reset();
}

void ServicesScreens::Answer(Done done, bool success) {
  if (done) answers_.push_back({std::move(done), success});
}

void ServicesScreens::StepScreens() {
  if (engine_.screen_width() != screen_w_ || engine_.screen_height() != screen_h_) {
    screen_w_ = engine_.screen_width();
    screen_h_ = engine_.screen_height();
    if (ScreenOpen()) BuildScreen();
  }
  if (toast_ && engine_.clock().Time() >= toast_until_) toast_.reset();
  // Answers of the calls made before this frame's point.
  std::vector<std::pair<Done, bool>> due;
  // The queue is emptied before the calls, so an answer queued by a callback waits for the next
  // step and cannot upset this loop.
  due.swap(answers_);
  for (auto& [done, ok] : due) done(ok);
}

bool ServicesScreens::Italian() const { return engine::services().SystemLanguage() == "Italian"; }

void ServicesScreens::Toast(const std::string& en, const std::string& it) {
  toast_ = std::make_unique<LayerView>(engine_, "services_toast", kToastZ);
  // At a height of 1440 u is 2, and the 620 wide toast becomes 1240.
  float W = static_cast<float>(toast_->width()), H = static_cast<float>(toast_->height()), u = H / 720.0f;
  PixelRect r{(W - 620 * u) * 0.5f, 24 * u, 620 * u, 70 * u};
  toast_->Image("services_toast_frame", kToast, r, 0);
  toast_->Label("services_toast_text", Italian() ? it : en, W * 0.5f, r.y + r.h * 0.5f, 26 * u,
                engine::Anchor::MiddleCenter, kCream, 1);
  toast_until_ = engine_.clock().Time() + kToastSeconds;
}

LayerView& ServicesScreens::NewView(const std::string& name, std::function<void()> close) {
  view_ = std::make_unique<LayerView>(engine_, name, kScreenZ);
  LayerView& v = *view_;
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  v.PressArea("services_cover", {0, 0, W, H}, nullptr, 0);
  v.Image("services_backdrop", kBackdrop, {0, 0, W, H}, 0);
  float b = 76 * u;
  v.Image("services_close_button", kClose, {W - b - 18 * u, 14 * u, b, b}, 5);
  v.PressArea("services_close", {W - b - 18 * u, 14 * u, b, b}, std::move(close), 6);
  return v;
}

}  // namespace platform
