/*
 * Draws the game's own ads in place of a phone SDK: a corner or edge banner, an interstitial and a
 * rewarded video, each built as pictures, labels and press areas in a LayerView. No SDK event is
 * raised directly from a call: loads, presses and closings put a callback with a due time into the
 * network's queue, and Step, run once a frame, ticks the ads and then delivers what is due. Each
 * ad holds a token that its queued callbacks watch weakly, so dropping the token cancels them.
 * Full-screen ads share one slot in the network, which must be free before another opens.
 */
#include "platform/house_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "platform/layer_view.h"

namespace platform {

namespace {

// Whole seconds left on a full-screen ad's countdown, as its timer shows them.
int SecondsLeft(double ends, double now) { return std::max(0, static_cast<int>(std::ceil(ends - now - 1e-9))); }

// The action of a house ad: our own page, when one is set.
void OpenLandingPage(HouseAds& net) {
  // With an empty landing_url nothing is opened, but the callers still raise their
  // leave-application event.
  if (!net.settings().landing_url.empty()) engine::services().OpenURL(net.settings().landing_url);
}

// The HouseAds constructed last; its destructor compares itself with this before clearing the
// global network.
HouseAds* installed = nullptr;
AdNetwork* network = nullptr;

// The frames of the house ads (generated art).
constexpr const char* kBannerFrame = "texture/house_banner";
constexpr const char* kBackdrop = "texture/house_backdrop";
constexpr const char* kClose = "texture/ad_close";
constexpr const char* kTimer = "texture/ad_timer";
constexpr const char* kTag = "texture/ad_tag";
constexpr const char* kAction = "texture/ad_action";
constexpr const char* kBarBack = "texture/loading_bar_bg";
constexpr const char* kBarFill = "texture/loading_bar_fill";

// Depths in the layer: the full-screen ads over the banner.
constexpr float kBannerZ = -50;
constexpr float kFullScreenZ = -80;

constexpr const char* kNoFill = "No fill";

const engine::Color kCream{1.0f, 0.93f, 0.82f, 1};
const engine::Color kOrange{1.0f, 100 / 255.0f, 0, 1};

// A picture's aspect (width / height) from its natural size, 1.3 when unknown (a field).
float Aspect(engine::Engine& e, const std::string& sprite) {
  engine::Vec2 n = LayerView::SpriteSize(e, sprite);
  // A size of 1 by 1 counts as unknown too: 200 by 100 gives 2.0, while 1 by 1 or a zero side
  // gives 1.3.
  return n.x > 0 && n.y > 0 && !(n.x == 1 && n.y == 1) ? n.x / n.y : 1.3f;
}

std::string Word(const HouseAds& net, const char* en, const char* it) { return net.Italian() ? it : en; }

// Wraps index into the list and writes it back, so callers pass a copy of their counter and let
// the counter itself run on. Adding the size before the second remainder handles negatives: with 3
// creatives, -1 % 3 is -1, plus 3 is 2, so the last one is taken. Returns null for an empty list;
// the pointer goes stale if the list is changed.
const HouseCreative* Creative(const HouseAds& net, int& index) {
  auto& all = const_cast<HouseAds&>(net).settings().creatives;
  if (all.empty()) return nullptr;
  index = ((index % static_cast<int>(all.size())) + static_cast<int>(all.size())) % static_cast<int>(all.size());
  return &all[index];
}

}  // namespace

AdNetwork* ads() { return network; }
void SetAds(AdNetwork* n) { network = n; }

// An unknown word returns false and leaves out as it was, so a caller can preset its default. The
// match is exact, including case.
bool ParseFill(const std::string& word, HouseAdSettings::Fill& out) {
  if (word == "fill") out = HouseAdSettings::Fill::kFill;
  else if (word == "fail") out = HouseAdSettings::Fill::kFail;
  else if (word == "slow") out = HouseAdSettings::Fill::kSlow;
  else return false;
  return true;
}

// -- full-screen views ---------------------------------------------------------------------

class HouseAds::FullScreen {
 public:
  virtual ~FullScreen() = default;
  // Called from Step once a frame while this ad holds the network's full-screen slot.
  virtual void Tick(double now) = 0;
  // The close button or the back key.
  virtual void Close() = 0;
  // Builds the view again for the screen's size.
  virtual void Layout() = 0;
  virtual int Countdown() const = 0;
};

namespace {

// What the interstitial and the video share: the backdrop, the creative, the close
// button, the timer disc and the action button.
struct Frame {
  // Resetting the view takes the ad off the screen. timer_label is not cleared with it, so
  // SetTimer may be called only while the ad is open.
  std::unique_ptr<LayerView> view;
  engine::Object* timer_label = nullptr;

  void Build(HouseAds& net, const std::string& name, int creative_index, std::function<void()> close,
             std::function<void()> action, const std::string& action_text) {
    view = std::make_unique<LayerView>(net.engine(), name, kFullScreenZ);
    float W = static_cast<float>(view->width()), H = static_cast<float>(view->height());
    // The whole screen takes presses: nothing under the ad can be pressed.
    view->PressArea(name + "_cover", {0, 0, W, H}, nullptr, 0);
    view->Image(name + "_backdrop", kBackdrop, {0, 0, W, H}, 0);
    float u = H / 720.0f;  // the frame is drawn for a 720-pixel-high screen
    view->Image(name + "_tag", kTag, {24 * u, 20 * u, 84 * u, 40 * u}, 3);
    view->Label(name + "_tag_text", "AD", 66 * u, 40 * u, 26 * u, engine::Anchor::MiddleCenter, {1, 1, 1, 1}, 4);
    float b = 84 * u;
    // On a 1080-pixel-high screen u is 1.5 and b is 126: the button's left edge is at W - 156 and
    // the timer disc spans W - 306 to W - 180, which leaves a gap of 24 pixels between them.
    view->Image(name + "_close_button", kClose, {W - b - 20 * u, 16 * u, b, b}, 5);
    view->PressArea(name + "_close", {W - b - 20 * u, 16 * u, b, b}, std::move(close), 6);
    view->Image(name + "_timer", kTimer, {W - 2 * b - 36 * u, 16 * u, b, b}, 5);
    // The label is centred on the disc: its left edge W - 2b - 36u plus half of b. It starts
    // empty; each ad's Layout fills it through SetTimer.
    timer_label = view->Label(name + "_timer_text", "", W - 1.5f * b - 36 * u, 16 * u + b * 0.5f, 40 * u,
                              engine::Anchor::MiddleCenter, {1, 1, 1, 1}, 6);
    PixelRect act{W - 320 * u, H - 110 * u, 280 * u, 76 * u};
    view->Image(name + "_action", kAction, act, 5);
    view->Label(name + "_action_text", action_text, act.x + act.w * 0.5f, act.y + act.h * 0.5f, 30 * u,
                engine::Anchor::MiddleCenter, {1, 1, 1, 1}, 6);
    view->PressArea(name + "_action_press", act, std::move(action), 6);
    int index = creative_index;
    if (const HouseCreative* c = Creative(net, index)) {
      view->Label(name + "_title", c->title, 40 * u, H - 150 * u, 58 * u, engine::Anchor::MiddleLeft, kOrange, 4);
      view->Label(name + "_line", net.Italian() ? c->line_it : c->line_en, 42 * u, H - 96 * u, 30 * u,
                  engine::Anchor::MiddleLeft, kCream, 4);
    }
  }
  void SetTimer(int n) {
    if (timer_label && timer_label->text()) timer_label->text()->text = std::to_string(n);
  }
};

}  // namespace

// -- the banner ----------------------------------------------------------------------------

class HouseBanner : public BannerView {
 public:
  // Registers itself with the network, which is how Step reaches it for turning and resizing. Its
  // place in the list picks the first creative, so two banners alive together start on different
  // ones when there are at least two creatives.
  HouseBanner(HouseAds& net, AdSize size, AdPosition position) : net_(net), size_(size), position_(position) {
    net_.banners.push_back(this);
    creative_ = static_cast<int>(net_.banners.size()) - 1;
  }
  // The network keeps a plain pointer, so the banner must take itself off the list before it goes,
  // and the network must still be alive at that point.
  ~HouseBanner() override {
    Destroy();
    auto& v = net_.banners;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // Success or failure is settled now, at the request, and only delivered at the answer time.
  // After Destroy a load is ignored and gives no event.
  void LoadAd(const AdRequest&) override {
    if (destroyed_) return;
    bool ok = net_.LoadsSucceed();
    net_.Queue(net_.AnswerTime(), token_, [this, ok] {
      if (!ok) {
        OnAdFailedToLoad.Emit({kNoFill});
        return;
      }
      // A repeated load keeps the picture on screen and its turn timer and just raises OnAdLoaded
      // again. The view is built before the event, so a handler that calls Hide acts on the
      // finished banner.
      if (!loaded_) {
        loaded_ = true;
        turned_at_ = net_.Now();
        Layout();
      }
      OnAdLoaded.Emit();
    });
  }
  // Before the ad has loaded there is no view; the wish is kept in hidden_ and applied at the end
  // of Layout.
  void Show() override {
    hidden_ = false;
    if (view_) view_->Show(true);
  }
  void Hide() override {
    hidden_ = true;
    if (view_) view_->Show(false);
  }
  // Final: with destroyed_ set, neither LoadAd nor Layout does anything more. Calling it again is
  // harmless, which the destructor relies on.
  void Destroy() override {
    destroyed_ = true;
    loaded_ = false;
    view_.reset();
    token_.reset();  // its queued events go with it
  }

  bool showing() const { return view_ && view_->shown(); }

  // A hidden banner keeps turning too, since its view still exists. The next turn is counted from
  // this one, not from a fixed schedule.
  void Tick(double now) {
    if (!view_ || now - turned_at_ < net_.settings().banner_turn_seconds) return;
    turned_at_ = now;
    ++creative_;
    Layout();
  }

  // Builds the whole view anew after a load, a turn or a change of screen size, and does nothing
  // until an ad has loaded.
  void Layout() {
    if (destroyed_ || !loaded_) return;
    view_ = std::make_unique<LayerView>(net_.engine(), "house_banner", kBannerZ);
    int index = creative_;
    const HouseCreative* c = Creative(net_, index);
    float W = static_cast<float>(view_->width()), H = static_cast<float>(view_->height());
    // Density-independent pixels: a landscape phone is about 360 of them high; the banner
    // never takes more than half the screen's width.
    float dp = std::min(H / 360.0f, W / (2.0f * size_.width));
    // For a 320 by 50 banner on a 1280 by 720 screen both limits give dp 2, so it is 640 by 100
    // pixels. On 960 by 720 the width limit gives 1.5, so it is 480 by 75, exactly half the width.
    float w = size_.width * dp, h = size_.height * dp;
    // Starts in the bottom right corner; the cases below change only the axis that differs, so
    // BottomRight has nothing to do.
    float x = W - w, y = H - h;
    switch (position_) {
      case AdPosition::Top:
        x = (W - w) * 0.5f;
        y = 0;
        break;
      case AdPosition::Bottom: x = (W - w) * 0.5f; break;
      case AdPosition::TopLeft:
        x = 0;
        y = 0;
        break;
      case AdPosition::TopRight: y = 0; break;
      case AdPosition::BottomLeft: x = 0; break;
      case AdPosition::Center:
        x = (W - w) * 0.5f;
        y = (H - h) * 0.5f;
        break;
      case AdPosition::BottomRight: break;
    }
    rect_ = {x, y, w, h};
    view_->Image("house_banner_frame", kBannerFrame, rect_, 0);
    if (c) {
      float ph = h * 0.8f, pw = ph * Aspect(net_.engine(), c->picture);
      view_->Image("house_banner_picture", c->picture, {x + h * 0.1f, y + h * 0.1f, pw, ph}, 1);
      float bx = x + h * 0.1f + pw + h * 0.08f, bs = h * 0.72f;
      // At most two sprites, the second overlapping the first by a fifth of its width. In a banner
      // 100 pixels high they are 72 wide and the second ends 129.6 pixels after bx.
      for (size_t i = 0; i < c->sprites.size() && i < 2; ++i)
        view_->Image("house_banner_sprite" + std::to_string(i), c->sprites[i],
                     {bx + i * bs * 0.8f, y + h * 0.14f, bs, bs}, 2 + static_cast<int>(i));
      // The text starts a tenth of a sprite past the end of the second one (136.8 pixels after bx
      // in a 100-pixel banner), and keeps that column when there are fewer sprites.
      float tx = bx + bs * 1.9f;
      view_->Label("house_banner_title", c->title, tx, y + h * 0.34f, h * 0.3f, engine::Anchor::MiddleLeft, kOrange, 4);
      // The last argument is the room left from tx to the frame's right edge, less a margin of a
      // tenth of the height.
      view_->Label("house_banner_line", net_.Italian() ? c->line_it : c->line_en, tx, y + h * 0.7f, h * 0.21f,
                   engine::Anchor::MiddleLeft, kCream, 4, x + w - tx - h * 0.1f);
    }
    view_->Label("house_banner_tag", "AD", x + w - h * 0.16f, y + h * 0.16f, h * 0.16f, engine::Anchor::MiddleCenter,
                 {1, 1, 1, 0.8f}, 5);
    view_->PressArea(
        "house_banner_press", rect_, [this] { Pressed(); }, 6);
    // The view is new, so the hidden state must be applied again; otherwise a turn or a resize
    // would bring back a banner the game has hidden.
    view_->Show(!hidden_);
  }

 private:
  // All three share one due time, so they are delivered in the order queued here: opening,
  // leaving, closed. They are separate entries, so if the opening handler destroys the banner the
  // page is not opened and the other two events are dropped.
  void Pressed() {
    double now = net_.Now();
    net_.Queue(now, token_, [this] { OnAdOpening.Emit(); });
    net_.Queue(now, token_, [this] {
      OpenLandingPage(net_);
      OnAdLeavingApplication.Emit();
    });
    net_.Queue(now, token_, [this] { OnAdClosed.Emit(); });
  }

  HouseAds& net_;
  AdSize size_;
  AdPosition position_;
  // Its value means nothing; its lifetime does. The queue holds it weakly and skips entries whose
  // token has gone.
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
  std::unique_ptr<LayerView> view_;
  PixelRect rect_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  int creative_ = 0;
  double turned_at_ = 0;
};

// -- the interstitial and the video: what a full-screen house ad does ---------------------

namespace {

// One full-screen house ad of the interface `Ad`: its load answered by the network as
// set, its opening over the scene, its countdown, the close button or back key, and the
// action button that leaves for our page. `kind` names it in the log.
template <class Ad>
class HouseFullScreenAd : public Ad, public HouseAds::FullScreen {
 public:
  // Open advances creative_ before it draws, so first_creative is one less than the index shown
  // first: 0 shows index 1 and -1 shows index 0.
  HouseFullScreenAd(HouseAds& net, const char* kind, int first_creative)
      : net_(net), kind_(kind), creative_(first_creative) {}

  bool IsLoaded() const override { return loaded_; }
  // Reached from the button, the back key and the ad's own timer; the open_ check lets just the
  // first one through, so a showing raises OnAdClosed once. The slot is freed before the event is
  // delivered, so a handler may open another ad at once.
  void Close() override {
    if (!open_) return;
    open_ = false;
    frame_.view.reset();
    net_.Closed(this);
    net_.Queue(net_.Now(), token_, [this] { this->OnAdClosed.Emit(); });
  }
  int Countdown() const override { return open_ ? SecondsLeft(ends_, net_.Now()) : 0; }

 protected:
  // Asks the network for an ad; `answered` runs when its answer comes, before the events.
  void Load(std::function<void()> answered = {}) {
    // The outcome is fixed when the load is requested, so a change of settings before the answer
    // does not alter it.
    bool ok = net_.LoadsSucceed();
    net_.Queue(net_.AnswerTime(), token_, [this, ok, answered = std::move(answered)] {
      // Runs on success and on failure alike and ahead of both events, so a handler already sees
      // the load as finished, for example when it asks IsLoading.
      if (answered) answered();
      if (!ok) {
        this->OnAdFailedToLoad.Emit({kNoFill});
        return;
      }
      // Set before the event so that a handler of OnAdLoaded can show the ad straight away.
      loaded_ = true;
      this->OnAdLoaded.Emit();
    });
  }
  // Opens the loaded ad for `seconds` over the scene, unless another ad is on screen.
  bool Open(double seconds) {
    if (!loaded_ || open_) return false;
    // The ad stays loaded when it is refused here, so a later Show can still use it without a new
    // load.
    if (net_.full_screen_open()) {
      engine::Debug(std::string("house ads: another ad is on screen; the ") + kind_ + " waits");
      return false;
    }
    // Showing uses the ad up: the next Show needs another LoadAd first.
    loaded_ = false;
    open_ = true;
    opened_at_ = net_.Now();
    // The times and creative_ must be set before Layout, which draws the creative and the
    // countdown from them. Opened at 10 for 5 seconds, the ad ends at 15 and first shows 5.
    ends_ = opened_at_ + seconds;
    ++creative_;
    Layout();
    net_.Open(this);
    net_.Queue(net_.Now(), token_, [this] { this->OnAdOpening.Emit(); });
    return true;
  }
  void BuildFrame(const std::string& name, const char* action_en, const char* action_it) {
    frame_.Build(
        net_, name, creative_, [this] { Close(); }, [this] { Leave(); }, Word(net_, action_en, action_it));
  }

  HouseAds& net_;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
  Frame frame_;
  bool loaded_ = false, open_ = false;
  double opened_at_ = 0, ends_ = 0;

 private:
  // The ad stays open and its countdown runs on; leaving does not close it.
  void Leave() {
    OpenLandingPage(net_);
    net_.Queue(net_.Now(), token_, [this] { this->OnAdLeavingApplication.Emit(); });
  }

  const char* kind_;

 protected:
  int creative_;
};

// -- the interstitial ----------------------------------------------------------------------

class HouseInterstitial : public HouseFullScreenAd<InterstitialAd> {
 public:
  explicit HouseInterstitial(HouseAds& net) : HouseFullScreenAd(net, "interstitial", 0) {}
  // An ad deleted while on screen must give up the network's slot, or Step would tick a dead
  // object.
  ~HouseInterstitial() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    if (!destroyed_) Load();
  }
  void Show() override {
    if (!destroyed_) Open(net_.settings().interstitial_seconds);
  }
  // Unlike Close this raises no OnAdClosed: the token goes first, which also cancels events
  // already queued, such as a load's answer.
  void Destroy() override {
    destroyed_ = true;
    loaded_ = false;
    token_.reset();
    if (open_) {
      open_ = false;
      frame_.view.reset();
      net_.Closed(this);
    }
  }

  // The interstitial closes itself when its time is up. The timer is written first because Close
  // takes away the view that holds it.
  void Tick(double now) override {
    frame_.SetTimer(Countdown());
    if (now >= ends_) Close();
  }
  void Layout() override {
    // Must come first: it creates the view that the rest of this method draws into.
    BuildFrame("house_interstitial", "PLAY NOW", "GIOCA ORA");
    LayerView& v = *frame_.view;
    float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
    int index = creative_;
    if (const HouseCreative* c = Creative(net_, index)) {
      float ph = H * 0.5f, pw = ph * Aspect(net_.engine(), c->picture);
      float px = (W - pw) * 0.5f, py = 92 * u;
      v.Image("house_interstitial_picture", c->picture, {px, py, pw, ph}, 2);
      float bs = 110 * u;
      // Up to five sprites stand in a centred row, 1.1 sprite widths apart. With three of them on
      // a 1280 by 720 screen the row takes 363 pixels and starts at 458.5. They straddle the
      // picture's lower edge, 55 percent of their height over it.
      size_t n = std::min<size_t>(c->sprites.size(), 5);
      float start = (W - n * bs * 1.1f) * 0.5f;
      for (size_t i = 0; i < n; ++i)
        v.Image("house_interstitial_sprite" + std::to_string(i), c->sprites[i],
                {start + i * bs * 1.1f, py + ph - bs * 0.55f, bs, bs}, 3);
    }
    frame_.SetTimer(Countdown());
  }

 private:
  bool destroyed_ = false;
};

// -- the rewarded video --------------------------------------------------------------------

class HouseVideo : public HouseFullScreenAd<RewardBasedVideoAd> {
 public:
  // Its first creative is the first of the list; the interstitial's the second.
  explicit HouseVideo(HouseAds& net) : HouseFullScreenAd(net, "video", -1) {}

  // Counts loads rather than keeping a flag: when two overlap, IsLoading stays true until the
  // second has been answered.
  void LoadAd(const AdRequest&, const std::string&) override {
    ++loading_;
    Load([this] { --loading_; });
  }
  bool IsLoading() const override { return loading_ > 0; }
  void Show() override {
    if (!loaded_ || open_) return;
    // Must be cleared before Open, whose Layout already draws the line of text that depends on it;
    // otherwise a second showing would begin with the reward earned.
    rewarded_ = false;
    // Queued after the opening event that Open has put in, so with equal due times OnAdOpening
    // comes before OnAdStarted.
    if (Open(net_.settings().video_seconds)) net_.Queue(net_.Now(), token_, [this] { OnAdStarted.Emit(); });
  }

  void Tick(double now) override {
    if (!open_) return;
    // The reward is earned once, when the countdown ends; closing earlier earns none. With
    // video_seconds 15 and a linger of 2, a video opened at 10 gives its reward at 25 and closes
    // itself at 27. Even with no linger the reward event is queued ahead of the closing one.
    if (!rewarded_ && now >= ends_) {
      rewarded_ = true;
      Reward r{net_.settings().reward_type, net_.settings().reward_amount};
      net_.Queue(now, token_, [this, r] { OnAdRewarded.Emit(r); });
    }
    if (rewarded_ && now >= ends_ + net_.settings().video_linger_seconds) {
      Close();
      return;
    }
    Animate(now);
  }
  // Also runs when the screen changes size in the middle of a video. Progress is worked out from
  // opened_at_, so rebuilding does not restart it.
  void Layout() override {
    BuildFrame("house_video", "LEARN MORE", "SCOPRI DI PIÙ");
    LayerView& v = *frame_.view;
    float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
    int index = creative_;
    const HouseCreative* c = Creative(net_, index);
    // Without a creative the picture's space is still reserved at an aspect of 1.3, because the
    // bar and the text are placed below it.
    float ph = H * 0.56f, pw = c ? ph * Aspect(net_.engine(), c->picture) : ph * 1.3f;
    screen_ = {(W - pw) * 0.5f, 92 * u, pw, ph};
    if (c) {
      v.Image("house_video_picture", c->picture, screen_, 2);
      if (!c->sprites.empty()) v.Image("house_video_ball", c->sprites[0], {screen_.x, screen_.y, 80 * u, 80 * u}, 3);
    }
    // On 1280 by 720 the 760-pixel limit applies (60 percent would be 768); on 960 by 720 the bar
    // is 576 wide.
    float bw = std::min(W * 0.6f, 760 * u);
    bar_ = {(W - bw) * 0.5f, screen_.y + ph + 24 * u, bw, 28 * u};
    v.Image("house_video_bar", kBarBack, bar_, 3);
    // The width of 1 is a placeholder; the Animate call at the end sets the real one before this
    // method returns.
    v.Image("house_video_fill", kBarFill, {bar_.x, bar_.y, 1, bar_.h}, 4);
    v.Label("house_video_text", "", W * 0.5f, bar_.y + bar_.h + 30 * u, 30 * u, engine::Anchor::MiddleCenter, kCream,
            4);
    Animate(net_.Now());
  }

 private:
  // Works everything out from the time since opening and adds nothing up from frame to frame, so
  // it can run at any rate and twice in a frame.
  void Animate(double now) {
    if (!frame_.view) return;
    LayerView& v = *frame_.view;
    float u = v.height() / 720.0f;
    frame_.SetTimer(Countdown());
    // Keeps the division defined when video_seconds is zero.
    double total = std::max(1e-6, ends_ - opened_at_);
    float done = static_cast<float>(std::clamp((now - opened_at_) / total, 0.0, 1.0));
    float inset = 6 * u;
    // The fill lies inside the bar's border and is at least one pixel wide. With a 760-pixel bar
    // and u at 1, half way through it is (760 - 12) · 0.5 = 374 pixels wide.
    v.Place(v.Part("house_video_fill"),
            {bar_.x + inset, bar_.y + inset, std::max(1.0f, (bar_.w - 2 * inset) * done), bar_.h - 2 * inset});
    if (engine::Object* t = v.Part("house_video_text"))
      if (t->text())
        t->text()->text = rewarded_ ? Word(net_, "Reward earned!", "Ricompensa ottenuta!")
                                    : Word(net_, "Reward in ", "Ricompensa tra ") + std::to_string(Countdown()) + " s";
    // The ball flies across the picture in arcs, one throw every 1.6 seconds.
    double phase = std::fmod(now - opened_at_, 1.6) / 1.6;
    float s = 80 * u;
    // The ball's left edge runs from 0.2 ball widths inside the picture to 1.2 before its right
    // side, so the same margin remains at both ends.
    float bx = screen_.x + s * 0.2f + static_cast<float>(phase) * (screen_.w - s * 1.4f);
    // A parabola, 0 at both ends of a throw and 1 in the middle. Two seconds after opening, phase
    // is 0.4 / 1.6 = 0.25 and arc 0.75, which puts the ball's top at 0.78 - 0.465 = 0.315 of the
    // picture's height.
    float arc = static_cast<float>(4 * phase * (1 - phase));
    float by = screen_.y + screen_.h * 0.78f - arc * screen_.h * 0.62f;
    v.Place(v.Part("house_video_ball"), {bx, by, s, s});
  }
  PixelRect screen_, bar_;
  int loading_ = 0;
  bool rewarded_ = false;
};

}  // namespace

// -- the network ---------------------------------------------------------------------------

HouseAds& HouseAds::Install(engine::Engine& engine, HouseAdSettings settings) {
  // The engine takes ownership; the returned reference is good for as long as it keeps the
  // extension.
  auto net = std::make_unique<HouseAds>(engine, std::move(settings));
  return static_cast<HouseAds&>(engine.AddExtension(std::move(net)));
}

// The video receives a network that is still being constructed, so its constructor may store the
// reference but must not call into it.
HouseAds::HouseAds(engine::Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(std::move(settings)), video_(std::make_unique<HouseVideo>(*this)) {
  installed = this;
  SetAds(this);
}

// Pending callbacks are discarded without firing, before the video they may point to goes. If a
// newer HouseAds has been installed since, the globals are left to it.
HouseAds::~HouseAds() {
  queue_.clear();
  video_.reset();
  if (installed == this) {
    installed = nullptr;
    SetAds(nullptr);
  }
}

// The ad unit id is ignored. The caller owns the banner and must let go of it before the network
// ends.
std::unique_ptr<BannerView> HouseAds::CreateBanner(const std::string&, AdSize size, AdPosition position) {
  return std::make_unique<HouseBanner>(*this, size, position);
}

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string&) {
  return std::make_unique<HouseInterstitial>(*this);
}

RewardBasedVideoAd& HouseAds::RewardBasedVideo() { return *video_; }

// Due times, countdowns and banner turns all use this one clock, so they can be compared with each
// other.
double HouseAds::Now() const { return engine_.clock().Time(); }

// Only kSlow changes the delay; a load set to fail is answered after load_seconds, like one that
// succeeds.
double HouseAds::AnswerTime() const {
  return Now() + (settings_.fill == HouseAdSettings::Fill::kSlow ? settings_.slow_seconds : settings_.load_seconds);
}

bool HouseAds::Italian() const { return engine::services().SystemLanguage() == "Italian"; }

// Nothing fires here, even when at is now: delivery waits for Step. The sequence number keeps
// entries with the same due time in order.
void HouseAds::Queue(double at, std::weak_ptr<void> token, std::function<void()> fire) {
  queue_.push_back({at, next_seq_++, std::move(token), std::move(fire)});
}

void HouseAds::Open(FullScreen* view) { full_screen_ = view; }

// The check keeps an ad that does not hold the slot from clearing another's.
void HouseAds::Closed(FullScreen* view) {
  if (full_screen_ == view) full_screen_ = nullptr;
}

bool HouseAds::CoversScene() const { return full_screen_ != nullptr; }

bool HouseAds::TakeBackKey() {
  // The back key closes a full-screen ad, as on the phone.
  if (!full_screen_) return false;
  // Close empties the slot through Closed, so full_screen_ is null afterwards. Returning true
  // tells the caller that the key has been used.
  full_screen_->Close();
  return true;
}

void HouseAds::PressClose() {
  if (full_screen_) full_screen_->Close();
}

int HouseAds::countdown() const { return full_screen_ ? full_screen_->Countdown() : 0; }

int HouseAds::banners_shown() const {
  int n = 0;
  for (const HouseBanner* b : banners)
    if (b->showing()) ++n;
  return n;
}

void HouseAds::Step() {
  double now = Now();
  if (engine_.screen_width() != screen_w_ || engine_.screen_height() != screen_h_) {
    // A stored width of 0 means no size has been recorded yet; the first frame then just notes it,
    // with no rebuild.
    bool first = screen_w_ == 0;
    screen_w_ = engine_.screen_width();
    screen_h_ = engine_.screen_height();
    if (!first) {
      for (HouseBanner* b : banners) b->Layout();
      if (full_screen_) full_screen_->Layout();
    }
  }
  for (HouseBanner* b : std::vector<HouseBanner*>(banners)) b->Tick(now);
  // Ticked before the queue is read, so an event queued by a tick, such as the reward or the
  // closing, can go out in this same frame.
  if (full_screen_) full_screen_->Tick(now);

  // Deliver what is due and was queued before now; handlers may queue more for later.
  uint64_t before = next_seq_;
  // Due entries are moved out before any of them fires, because a handler may queue more and that
  // would invalidate an iterator into queue_.
  std::vector<Pending> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->seq < before && it->at <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Due time comes first, then queuing order: an answer due at 2.5 goes before one due at 3.0 even
  // if it was queued later.
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  // The token is checked just before each call, not while collecting, since an earlier handler in
  // this loop may have destroyed the ad that a later entry belongs to.
  for (Pending& p : due)
    if (!p.token.expired()) p.fire();
}

}  // namespace platform
