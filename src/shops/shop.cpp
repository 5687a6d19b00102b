/*
 * Runs a shop screen on the data of its ShopStyle, with the grid in Exchange as the record of what
 * is owned. Clicks arrive as a name in Exchange::button_clicked; Update passes the name to one
 * handler and clears the slot once it is handled. A purchase marks the grid first and then starts
 * the routine that pays, saves and counts down. Scrolls come from arrows, keys and swipes, and
 * isPlaying keeps them from overlapping.
 */
#include "shops/shop.h"
#include "menus/items_in_use.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "menus/clicks.h"
#include "menus/scene_loader.h"
#include "shops/pt_animation.h"
#include "shops/scene_text.h"
#include "state/exchange.h"
#include "state/save_game.h"

using shop_scene::Tr;

namespace {

constexpr engine::Color32 kDimmed{255, 255, 255, 125};
constexpr engine::Color32 kLit{255, 255, 255, 255};
constexpr engine::Color32 kPageInView{255, 160, 64, 255};
constexpr engine::Color32 kOtherPage{255, 255, 255, 90};
// A swipe: the pointer travels this share of the screen's width, more across than up.
constexpr float kSwipeShare = 0.08f;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ItemNumber(const std::string& name, int digits, int items) {
  if (name.rfind("button", 0) != 0) return 0;
  // Walks back over the trailing digits but never into the six letters of "button". For "button82"
  // begin moves from 8 to 6, count is 2 and the result is 82.
  size_t end = name.size(), begin = end;
  while (begin > 6 && IsDigit(name[begin - 1])) --begin;
  size_t count = end - begin;
  // The cap on digits also keeps the number small enough for atoi.
  if (count == 0 || count > static_cast<size_t>(digits)) return 0;
  int n = std::atoi(name.c_str() + begin);
  return n >= 1 && n <= items ? n : 0;
}

void CompleteGrid(Grid& grid, const Grid& defaults) {
  if (grid.rows >= defaults.rows && grid.cols >= defaults.cols) return;
  // Takes the larger size in each direction, so saved cells beyond the defaults survive. A saved
  // 3x2 grid with 4x2 defaults becomes 4x2: three rows are kept, and the fourth gets its default
  // price with an owned flag of 0.
  Grid whole(std::max(grid.rows, defaults.rows), std::max(grid.cols, defaults.cols));
  for (int r = 0; r < whole.rows; ++r)
    for (int c = 0; c < whole.cols; ++c) {
      if (grid.Has(r, c)) whole.at(r, c) = grid.at(r, c);
      else if (defaults.Has(r, c)) whole.at(r, c) = c == 0 ? 0 : defaults.at(r, c);
    }
  grid = std::move(whole);
}

Shop::Shop(ShopStyle style) : style_(std::move(style)), offer_(*this, style_.offer) {}

float Shop::ViewHalfHeight() const { return scene().camera().orthographicSize; }

float Shop::ViewWidth() const {
  // The cast keeps the division from being done in integers, which would turn 1920 / 1080 into 1.
  float a = engine().screen_width() / static_cast<float>(engine().screen_height());
  return 2 * ViewHalfHeight() * a;
}

void Shop::Start() {
  const Grid defaults = style_.default_grid();
  // The row count of the defaults, not of the save, sets the highest item number that a click may
  // carry.
  items_ = defaults.rows;
  // Must come before BuildItems, whose captions read owned flags and prices from this grid.
  CompleteGrid(*style_.grid, defaults);

  engine::Scene& s = scene();
  float a = engine().screen_width() / static_cast<float>(engine().screen_height());
  engine::SetLocalScale(s, "background", {a - 0.12f, a - 0.12f, a - 0.12f});
  ShowFieldInUse(s);
  ShowBackboardInUse(s);
  LayOutHeader();
  engine::SetText(s, "text_pts", std::to_string(Exchange::pt) + " pt");
  // The screen opens on page 0, which has no page before it.
  shop_scene::SetColor32(s, "arrow_left", kDimmed);
  if (style_.title_text >= 0) engine::SetText(s, "shop_title", Tr(style_.title_text));
  LightPager();
  BuildItems();
  // Kept apart from BuildItems so that a resize can repeat the layout without building the items
  // again.
  LayOutItems();
  offer_.Start(Exchange::language);
  offer_.Preload(firstVideoRequest);
}

void Shop::LayOutHeader() {
  engine::Scene& s = scene();
  const float S = ViewHalfHeight(), R = ViewWidth() / 2;
  // With a half height of 5 and a width of 16, header_y is 4.28125, the balance stands at x -5.6
  // and the back button at x 6.2. Offsets from the edges keep the header in its corners at other
  // screen shapes.
  const float header_y = S - 0.575f - 0.14375f;
  if (engine::Object* o = s.Find("current_points")) o->SetPosition({2.4f - R, header_y, style_.points_z});
  if (engine::Object* o = s.Find("arrow_left")) o->SetPosition({0.65f - R, style_.arrows_y, style_.arrows_z});
  if (engine::Object* o = s.Find("arrow_right")) o->SetPosition({R - 0.65f, style_.arrows_y, style_.arrows_z});
  if (engine::Object* o = s.Find(style_.back_button)) o->SetPosition({R - 1.8f, header_y, -3});
}

void Shop::OnScreenResize() {
  float a = engine().screen_width() / static_cast<float>(engine().screen_height());
  engine::SetLocalScale(scene(), "background", {a - 0.12f, a - 0.12f, a - 0.12f});
  LayOutHeader();
  LayOutItems();
}

void Shop::LightPager() {
  // Dots are numbered from 1 and showed from 0, so page 0 lights page_dot1.
  for (int k = 1; k <= style_.pages; ++k)
    shop_scene::SetColor32(scene(), "page_dot" + std::to_string(k), k == showed + 1 ? kPageInView : kOtherPage);
}

// Item n has row n - 1; column 0 holds the owned flag and column 1 the price. A missing cell
// counts as not owned.
bool Shop::Owned(int n) const { return style_.grid->Has(n - 1, 0) && style_.grid->at(n - 1, 0) != 0; }

int Shop::Price(int n) const { return style_.grid->Has(n - 1, 1) ? style_.grid->at(n - 1, 1) : 0; }

void Shop::SetCaption(int n, const std::string& text) {
  engine::SetText(scene(), style_.caption + std::to_string(n), text);
}

std::string Shop::StateCaption(int n, const std::string& price_suffix) const {
  if (Owned(n)) return n == *style_.in_use ? Tr(19) : Tr(18);
  return std::to_string(Price(n)) + price_suffix;
}

void Shop::Update() {
  if (BackKeyDown(*this)) StartRoutine(LoadScene("Main_Menu"));
  // Before the click, so that a purchase clicked in the same frame is checked against the raised
  // balance.
  offer_.GrantIfDue();
  ReadScrollGestures();
  if (!ClickPending()) return;
  const std::string name = Exchange::button_clicked;
  LogClick(style_.log_prefix);
  if (name == "arrow_right" || name == "arrow_left") {
    // During a scroll the arrow waits in the slot and acts in the first frame after it.
    if (isPlaying) return;
    StartRoutine(ScrollAnimation(name == "arrow_right" ? 0 : 1));
  } else if (offer_.Click(name)) {
  } else if (int n = ItemNumber(name, style_.name_digits, items_)) {
    ItemButton(n);
  } else if (name == style_.back_button) {
    StartRoutine(LoadScene("Main_Menu"));
  } else {
    return;  // not this shop's: it stays in the slot
  }
  // An empty slot marks the click as handled; without this the same click would act again in the
  // next frame.
  Exchange::button_clicked = "";
}

void Shop::ItemButton(int n) {
  BeforeItem(n);
  if (Owned(n)) {
    Use(n);
  } else if (Exchange::pt - Price(n) < 0) {
    offer_.Offer();
  } else {
    // Marked before the routine starts, so the save made while paying includes the item, and
    // another click during the count-down puts it in use instead of buying it twice.
    style_.grid->at(n - 1, 0) = 1;
    StartRoutine(PtAnimation(Price(n), n));
  }
}

void Shop::Use(int n) {
  // The old item's caption must change while in_use still names it. When n is already in use, its
  // caption is set to text 18 here and back to 19 below.
  SetCaption(*style_.in_use, Tr(18));
  *style_.in_use = n;
  if (!style_.save_after_caption) SaveData();
  SetCaption(n, Tr(19));
  if (style_.save_after_caption) SaveData();
  AfterUse(n);
}

engine::Routine Shop::PtAnimation(int pt, int n) {
  // A bought item is not put in use: its caption becomes the one for an owned item, and a second
  // click uses it. The callback runs after the price is taken off and before the save.
  return BuyAndCountDown(*this, pt, style_.count_step, [this, n] { SetCaption(n, Tr(18)); });
}

engine::Routine Shop::LoadScene(std::string scene) { return MenuLoadScene(*this, std::move(scene)); }

void Shop::RequestScroll(int mode) {
  if (isPlaying) {
    // A later request overwrites a waiting one, so several key presses during a scroll lead to one
    // more page at most.
    pending_scroll_ = mode;  // one request waits, as a click does
    return;
  }
  StartRoutine(ScrollAnimation(mode));
}

void Shop::ReadScrollGestures() {
  const engine::Input& in = engine().input();
  // The alert and the loading overlay are modal: the pages beneath them stay put.
  for (const char* dialog : {"alert", "loading_ads"})
    if (engine::Object* o = scene().Find(dialog); o && o->localScale().x != 0) {
      // Forgets the press, so a swipe begun before the dialog opened does not scroll after it
      // closes. A waiting request is kept, since the return skips the code that starts it.
      tracking_ = false;
      return;
    }
  if (in.GetKeyDown(engine::Key::Right)) RequestScroll(0);
  if (in.GetKeyDown(engine::Key::Left)) RequestScroll(1);
  // A swipe: pressed, moved sideways and released; the finger going left shows the next
  // page. It may start on an item button or an arrow: those click only on a release
  // within a finger's width of the press (OnTapButton), so a swipe is never a click too.
  if (in.pointerHeld() && !tracking_) {
    tracking_ = true;
    swipe_from_ = in.pointerPosition();
  } else if (!in.pointerHeld() && tracking_) {
    tracking_ = false;
    engine::Vec2 d = in.pointerPosition() - swipe_from_;
    // On a screen 1000 wide a swipe needs 80 across: (-90, 40) shows the next page, while (-90,
    // 100) goes more up than across and does nothing.
    if (std::fabs(d.x) >= kSwipeShare * engine().screen_width() && std::fabs(d.x) > std::fabs(d.y))
      RequestScroll(d.x < 0 ? 0 : 1);
  }
  if (pending_scroll_ >= 0 && !isPlaying) {
    int mode = pending_scroll_;
    // Cleared before the start, so the request runs once.
    pending_scroll_ = -1;
    StartRoutine(ScrollAnimation(mode));
  }
}

engine::Routine Shop::ScrollAnimation(int mode) {
  // Every way out of this routine must set this back to false; otherwise arrows and later requests
  // would wait forever.
  isPlaying = true;
  engine::Scene& s = scene();
  float step;
  std::string moved, other;
  bool dims;
  if (mode == 1) {
    if (showed == 0) {
      isPlaying = false;
      co_return;
    }
    showed -= 1;
    step = ScrollStep();
    moved = "arrow_left";
    other = "arrow_right";
    // The arrow just used is dimmed when it has led to the first page, or in the other branch to
    // the last; the opposite arrow is lit, as there is now a page to go back to.
    dims = showed == 0;
  } else {
    if (showed + 1 == style_.pages) {
      isPlaying = false;
      co_return;
    }
    showed += 1;
    step = -ScrollStep();
    moved = "arrow_right";
    other = "arrow_left";
    dims = showed == style_.pages - 1;
  }
  // The page number and the dots change at once, ahead of the moving container.
  LightPager();
  shop_scene::SetColor32(s, moved, dims ? kDimmed : kLit);
  shop_scene::SetColor32(s, other, kLit);
  if (style_.zero_step_check && step == 0) {
    isPlaying = false;
    co_return;
  }
  engine::Object* container = s.Find(style_.container);
  if (!container) {
    isPlaying = false;
    co_return;
  }
  // The container moves against the page order: the next page lies to the right, so the container
  // goes left by one step. The target is fixed here, before the first wait.
  const engine::Vec3 target{container->position().x + step, 0, style_.target_z};
  const float rate = 0.7692308f;  // 1 / 1.3 s
  float t = 0;
  while (true) {
    // Looked up again after each wait, because a pointer kept across frames could outlive its
    // object.
    container = s.Find(style_.container);
    if (!container) break;
    if ((container->position() - target).SqrMagnitude() < 1e-10f) {
      // Close enough to end; it rests on the page itself, so that pages never drift.
      container->SetPosition(target);
      break;
    }
    // Each frame covers the share t of the distance still left, not of the whole way. With 18
    // left, t = 0.1 moves 1.8, then t = 0.2 moves 3.24 of the remaining 16.2, so the container
    // usually arrives before t reaches 1.
    t += static_cast<float>(engine::services().clock().DeltaTime()) * rate;
    // At t = 1 it lands on the target itself, not on a rounding of the last interpolation.
    container->SetPosition(t >= 1 ? target : engine::Vec3::Lerp(container->position(), target, t));
    co_await engine::NextFrame{};
  }
  isPlaying = false;
}
