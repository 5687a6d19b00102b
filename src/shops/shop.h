#pragma once
// The shop pattern: the balls, fields and backboards shops are one controller with the
// shops' differences as data (ShopStyle) and three thin members that build their items
// and add what happens when an item is put in use.
//
// When the scene starts: the header (the field in use as the background, the backboard
// and hoop in use, the balance, the arrows and the back button, laid out for the screen),
// the member's items, the preload of a rewarded video. Once a frame: the back key, the
// 15 pt that are due, the scroll requests of the arrow keys and of a swipe, then the
// click: the arrows, the alert's yes and no, an item button, the back button.
//
// An item button is a name that begins with "button" and ends in the item's number
// (ItemNumber). Clicking it puts an owned item in use, buys an item the balance covers
// (PtAnimation counts the balance label down) or makes the free-points offer.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "menus/offers.h"
#include "state/grid.h"

struct ShopStyle {
  std::string log_prefix;  // "button ball shop: "
  OfferStyle offer;        // the shop's member of the free-points offers
  std::string back_button;
  Grid* grid = nullptr;  // the item state grid in Exchange
  Grid (*default_grid)() = nullptr;
  int* in_use = nullptr;  // the Exchange field of the item in use
  std::string caption;    // the caption of item N is caption + N
  int name_digits = 2;    // how many digits an item button's name ends in, at most
  int count_step = 10;    // pt per frame of the balance count-down
  int pages = 1;
  std::string container;  // the carousel's container
  float points_z = 0, arrows_y = 0, arrows_z = 0;
  float target_z = 0;               // the container's z while it scrolls
  bool zero_step_check = true;      // a scroll step of 0 ends the scroll at once
  bool save_after_caption = false;  // putting in use saves after the new caption
  int title_text = -1;              // the text shown on "shop_title", if any
};

// The item number that a clicked name carries, or 0 when the name is no item button: it
// must begin with "button" and end in at most `digits` decimal digits that number an item
// from 1 to `items` ("button7" is 7, "button82" is 82; "button_no_main", "button123" and,
// in a shop of 11, "button12" are no items).
int ItemNumber(const std::string& name, int digits, int items);

// A grid read from an older save may be shorter than the shop's list: the missing rows
// join it from the defaults (not owned, at their default prices).
void CompleteGrid(Grid& grid, const Grid& defaults);

class Shop : public engine::Behaviour {
 public:
  explicit Shop(ShopStyle style);

  bool firstVideoRequest = true;  // a rewarded video is still to be preloaded here

  void Start() override;
  void Update() override;
  void OnScreenResize() override;

  // Mode 0 shows the next page, mode 1 the previous one.
  engine::Routine ScrollAnimation(int mode);
  // The balance count-down after item n was bought for pt.
  engine::Routine PtAnimation(int pt, int n);
  engine::Routine LoadScene(std::string scene);

  const ShopStyle& style() const { return style_; }
  int items() const { return items_; }

  int showed = 0;          // the page in view
  bool isPlaying = false;  // a scroll runs
  float space = 0;         // the scroll step, in world units

 protected:
  // The member's items, and its scroll step (`space`) where it measures one.
  virtual void BuildItems() = 0;
  // Lays out what depends on the screen's width; the header is done already.
  virtual void LayOutItems() {}
  // After an owned item was put in use: the member's preview and log lines.
  virtual void AfterUse(int /*n*/) {}
  // Before an item button acts (the backboards shop logs the owned flag).
  virtual void BeforeItem(int /*n*/) {}
  // The scroll step of ScrollAnimation: `space`, or a constant.
  virtual float ScrollStep() const { return space; }

  bool Owned(int n) const;
  int Price(int n) const;
  void SetCaption(int n, const std::string& text);
  // The initial caption of item n: "IN USE", "USE IT", or its price (and `price_suffix`).
  std::string StateCaption(int n, const std::string& price_suffix) const;

  // Visible width (W) and half height (S) of the view, in world units.
  float ViewWidth() const;
  float ViewHalfHeight() const;

 private:
  void LayOutHeader();
  // The dots under the carousel: the page in view lit.
  void LightPager();
  void ItemButton(int n);
  void Use(int n);
  void ReadScrollGestures();
  void RequestScroll(int mode);

  ShopStyle style_;
  RewardedOffer offer_;
  int items_ = 0;
  int pending_scroll_ = -1;  // a key or swipe during a scroll: it runs after it
  bool tracking_ = false;    // a press that may be a swipe
  engine::Vec2 swipe_from_;
};
