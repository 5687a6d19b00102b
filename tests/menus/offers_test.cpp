// The free-points offers on the main menu: the offer, the countdown, yes and the loading
// overlay, the grant, no, the random offer on the way to a shop, and the dialogs being
// modal. The ad service's side is played by the test: it answers a request the way the
// service does (clearing the overlay's flag and raising stopAdsAnimation when a video
// shows, writing Main::ads_result when it rewards).
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "main_menu_fixture.h"
#include "menus/offers.h"
#include "state/countdown_text.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace {

using testing_menus::MainMenuTest;

class OffersTest : public MainMenuTest {
 public:
  const Exchange::Texts& en = Exchange::language_en;

  // A video shows: the overlay is told to close without a message.
  void VideoShows() {
    Exchange::adsAnimation = false;
    Exchange::stopAdsAnimation = true;
  }
  void Rewarded() { Main::ads_result = 1; }
  void ExpectAlert(const std::string& description, bool yes, const std::string& no) {
    EXPECT_TRUE(Shown("alert"));
    EXPECT_EQ(Text("alert_text_title"), en[8]);
    EXPECT_EQ(Text("alert_description_text"), description);
    EXPECT_EQ(Scale("button_yes_main"), yes ? (engine::Vec3{0.5f, 0.5f, 1}) : (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Text("button_no_text"), no);
    EXPECT_FALSE(Shown("button_first_main"));
    // A message's one button stands in the middle; beside yes it keeps the right slot, in
    // the frame the alert opens.
    EXPECT_EQ(Find("button_no_main")->localPosition().x, yes ? 1.7f : 0.0f);
  }
  // Starts the waiting period as a grant would, `seconds` before its end.
  void WaitingFor(double seconds) { Exchange::last_epts = Now().AddSeconds(seconds); }
};

TEST_F(OffersTest, TheFreePointsButtonOffersAVideoOrGrantsAtOnceWithoutAds) {
  struct Case {
    bool ads;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads ? "ads" : "no ads");
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
    Exchange::AreAdsAvailable = c.ads;
    Exchange::loading = 1;
    Exchange::pt = 10;
    Exchange::total_points = 100;
    Open();
    Tap("morepts_button");
    if (c.ads) {
      // Right after a start the waiting period ended a day ago: the offer.
      ExpectAlert(en[15], true, "NO");
      EXPECT_EQ(Main::ads_result, 0);
      EXPECT_FALSE(Logged("you need more pts"));  // the main menu does not log it
      continue;
    }
    EXPECT_EQ(Main::ads_result, 1);
    Step();
    ExpectAlert(en[29], false, "OK");
    EXPECT_EQ(Exchange::pt, 25);
    EXPECT_EQ(Exchange::total_points, 115);
    EXPECT_EQ(Text("text_pts"), "25 pt");
    EXPECT_EQ(Exchange::last_epts, Now().AddMinutes(10));
    PlayerData saved;
    std::ifstream in(save_file::Path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nrbf::Error error;
    ASSERT_TRUE(DecodePlayerData(bytes, saved, error));
    EXPECT_EQ(saved.pt, 25);
    EXPECT_EQ(saved.total_point, 115);
    Tap("button_no_main");
    EXPECT_FALSE(Shown("alert"));
  }
}

TEST_F(OffersTest, YesWaitsBehindTheOverlayForTheVideoAndItsReward) {
  // What the ad service does after yes, and what the player sees.
  enum class Then { kRewarded, kClosedEarly, kNoVideo };
  struct Case {
    const char* name;
    Then then;
  } cases[] = {{"video and reward", Then::kRewarded},
               {"closed before the reward", Then::kClosedEarly},
               {"no video in time", Then::kNoVideo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    Open();
    Tap("morepts_button");
    Tap("button_yes_main");
    EXPECT_FALSE(Shown("alert"));
    EXPECT_TRUE(Shown("loading_ads"));
    // The request, taken by the scene's ad service in the same frame; its scene code stays.
    EXPECT_FALSE(AdsScript::loadAdI);
    EXPECT_EQ(AdsScript::scene, 0);
    EXPECT_TRUE(Exchange::adsAnimation);
    const engine::DateTime asked = Now();
    switch (c.then) {
      case Then::kRewarded: {
        // The ball of the overlay turns while the player waits, and rests once it closes.
        const float turned = Find("loading_ball")->localRotation();
        StepSeconds(2);
        EXPECT_NE(Find("loading_ball")->localRotation(), turned);
        VideoShows();
        StepSeconds(1);
        const float rested = Find("loading_ball")->localRotation();
        Step(10);
        EXPECT_EQ(Find("loading_ball")->localRotation(), rested);
        EXPECT_FALSE(Shown("loading_ads"));
        EXPECT_FALSE(Shown("alert"));
        Rewarded();
        Step();
        ExpectAlert(en[29], false, "OK");
        EXPECT_EQ(Exchange::pt, 15);
        break;
      }
      case Then::kClosedEarly:
        StepSeconds(2);
        VideoShows();
        StepSeconds(30);
        EXPECT_FALSE(Shown("loading_ads"));
        EXPECT_FALSE(Shown("alert"));
        EXPECT_EQ(Exchange::pt, 0);
        break;
      case Then::kNoVideo: {
        // 45 half-second steps: the overlay gives up 22.5 seconds after yes.
        while (Shown("loading_ads") && Now().SecondsSince(asked) < 30) Step();
        EXPECT_NEAR(Now().SecondsSince(asked), 22.5, 0.05);
        ExpectAlert(en[28], false, "OK");
        EXPECT_FALSE(Exchange::adsAnimation);
        EXPECT_FALSE(Exchange::stopAdsAnimation);
        // The waiting period does not start: the offer is there at once again.
        Tap("button_no_main");
        Tap("morepts_button");
        ExpectAlert(en[15], true, "NO");
        break;
      }
    }
    EXPECT_FALSE(Exchange::stopAdsAnimation);
  }
}

TEST_F(OffersTest, TheOverlayLabelRunsThroughItsDotsEveryHalfSecond) {
  Open();
  Tap("morepts_button");
  Tap("button_yes_main");
  std::vector<std::string> seen{Text("loading_text")};
  for (int i = 0; i < 5; ++i) {
    StepSeconds(0.5);
    seen.push_back(Text("loading_text"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading ads.", "Loading ads..", "Loading ads...", "Loading ads",
                                            "Loading ads.", "Loading ads.."}));
}

TEST_F(OffersTest, TheCountdownStartsJustUnderTenMinutesFollowsTheClockAndTurnsIntoTheOffer) {
  Open();
  WaitingFor(600 - 0.25);
  Tap("morepts_button");
  EXPECT_TRUE(Logged("seconds: 599"));
  EXPECT_TRUE(Shown("alert"));
  EXPECT_FALSE(Shown("button_yes_main"));
  EXPECT_EQ(Text("button_no_text"), "OK");
  EXPECT_EQ(Text("alert_description_text"), CountdownText(en[16], 599));
  EXPECT_NE(Text("alert_description_text").find("wait 09:59 to earn     \n"), std::string::npos);
  StepSeconds(61);
  EXPECT_EQ(Text("alert_description_text"), CountdownText(en[16], 538));
  // Waited out, the alert turns into the offer by itself.
  StepSeconds(540);
  ExpectAlert(en[15], true, "NO");
}

TEST_F(OffersTest, OkStopsTheCountdownAndItNeverComesBack) {
  Open();
  WaitingFor(5.5);
  Tap("morepts_button");
  Tap("button_no_main");
  EXPECT_FALSE(Shown("alert"));
  StepSeconds(8);
  EXPECT_FALSE(Shown("alert"));
}

// A screen runs one countdown at most: what replaces it in the alert, or a second press,
// leaves no countdown behind to reopen the offer later over something else.
TEST_F(OffersTest, NoSurvivingCountdownReopensTheOfferOverAnotherContent) {
  struct Case {
    const char* name;
    std::function<void(OffersTest&)> meanwhile;
    std::string description;  // what the alert must still show once the countdowns are over
    bool shown;
  } cases[] = {
      {"pressed twice, then OK",
       [](OffersTest& t) {
         t.Tap("morepts_button");
         t.Tap("button_no_main");
       },
       "", false},
      {"the reward message",
       [](OffersTest& t) {
         t.Rewarded();
         t.Step();
       },
       Exchange::language_en[29], true},
      {"the quit confirmation", [](OffersTest& t) { t.Key(); }, Exchange::language_en[48], true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    Open();
    WaitingFor(4.5);
    // The dialog takes the presses while it shows, so a second press on the button is one
    // that was still pending.
    Tap("morepts_button");
    Exchange::button_clicked = "morepts_button";
    Step();
    c.meanwhile(*this);
    StepSeconds(8);
    EXPECT_EQ(Shown("alert"), c.shown);
    if (c.shown) {
      EXPECT_EQ(Text("alert_description_text"), c.description);
      EXPECT_FALSE(Shown("button_yes_main"));
    }
    EXPECT_FALSE(Menu().offer().countdown_running());
  }
}

TEST_F(OffersTest, ASecondYesWhileTheOverlayWaitsIsIgnored) {
  Open();
  Tap("morepts_button");
  Tap("button_yes_main");
  AdsScript::loadAdI = false;  // the ad service took the request
  const engine::DateTime asked = Now();
  StepSeconds(3);
  Exchange::button_clicked = "button_yes_main";
  Step();
  EXPECT_FALSE(AdsScript::loadAdI);
  EXPECT_EQ(Exchange::button_clicked, "");
  // The first overlay still counts from the first yes.
  while (Shown("loading_ads") && Now().SecondsSince(asked) < 40) Step();
  EXPECT_NEAR(Now().SecondsSince(asked), 22.5, 0.05);
}

TEST_F(OffersTest, DialogsTakeEveryPressThatIsNotOnTheirButtons) {
  Open();
  Tap("morepts_button");
  ASSERT_TRUE(Shown("alert"));
  // The buttons beneath are covered: the press lands on the dialog's dim layer.
  for (const char* beneath : {"play_button", "info_button", "morepts_button", "balls_button"}) {
    engine::log().Clear();
    Tap(beneath);
    EXPECT_TRUE(Logged(std::string("input script: tap ") + beneath + " lands on 'alert_blocker'")) << beneath;
    EXPECT_EQ(Exchange::button_clicked, "") << beneath;
    EXPECT_EQ(SceneName(), "Main_Menu");
  }
  EXPECT_EQ(Text("alert_description_text"), en[15]);
  // While the overlay waits, nothing takes a press, not even the alert's buttons.
  Tap("button_yes_main");
  ASSERT_TRUE(Shown("loading_ads"));
  for (const char* beneath : {"play_button", "morepts_button"}) {
    engine::log().Clear();
    Tap(beneath);
    EXPECT_TRUE(Logged(std::string("input script: tap ") + beneath + " lands on 'loading_ads_blocker'")) << beneath;
    EXPECT_EQ(Exchange::button_clicked, "");
  }
}

TEST_F(OffersTest, TheRandomOfferOnTheWayToAShop) {
  for (const char* shop : {"Upgrades", "Playfield_Shop", "Balls_Shop", "Border_Shop"})
    WriteScene(shop, R"({"objects": [{"name": "stand_in"}]})");
  enum class Way { kNoOffer, kNo, kRewardThenOk, kClosedEarly, kWaiting, kNoAds };
  struct Case {
    const char* name;
    const char* button;
    const char* scene;
    Way way;
    const char* ends_on;
  } cases[] = {
      {"no offer drawn", "balls_button", "Balls_Shop", Way::kNoOffer, "Balls_Shop"},
      {"offer, no", "upgrades_button", "Upgrades", Way::kNo, "Upgrades"},
      {"offer, yes, reward, OK", "playfield_button", "Playfield_Shop", Way::kRewardThenOk, "Playfield_Shop"},
      {"offer, yes, video closed early", "borders_button", "Border_Shop", Way::kClosedEarly, "Main_Menu"},
      {"during the waiting period", "balls_button", "Balls_Shop", Way::kWaiting, "Balls_Shop"},
      {"without ads", "balls_button", "Balls_Shop", Way::kNoAds, "Balls_Shop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    if (c.way == Way::kNoAds) Exchange::AreAdsAvailable = false;
    Open();
    if (c.way == Way::kWaiting) WaitingFor(300);
    const bool drawn = c.way == Way::kNo || c.way == Way::kRewardThenOk || c.way == Way::kClosedEarly;
    // Without ads or while the wait runs nothing is drawn; make the draw an offer then, to
    // show it does not count.
    UntilNextDraw(drawn || c.way == Way::kWaiting || c.way == Way::kNoAds);
    Tap(c.button);
    // Not drawn, the chosen screen opens in the next frame.
    EXPECT_EQ(Menu().id_scene, c.scene);
    EXPECT_EQ(Menu().start_scene, !drawn);
    if (drawn) {
      ExpectAlert(en[17], true, "NO");
      StepSeconds(1);
      EXPECT_EQ(SceneName(), "Main_Menu") << "the chosen screen waits for the offer";
    }
    switch (c.way) {
      case Way::kNo: Tap("button_no_main"); break;
      case Way::kRewardThenOk:
        Tap("button_yes_main");
        StepSeconds(1);
        VideoShows();
        StepSeconds(1);
        Rewarded();
        Step();
        ExpectAlert(en[29], false, "OK");
        EXPECT_EQ(SceneName(), "Main_Menu");
        Tap("button_no_main");
        break;
      case Way::kClosedEarly:
        Tap("button_yes_main");
        StepSeconds(1);
        VideoShows();
        break;
      default: break;
    }
    StepSeconds(1.5);
    EXPECT_EQ(SceneName(), c.ends_on);
  }
}

TEST(OfferStyles, EachScreenAsksWithItsOwnCodeAndButtons) {
  struct Case {
    OfferStyle style;
    const char* yes;
    const char* no;
    int code;
    int* result;
  } cases[] = {
      {MainMenuOffer(), "button_yes_main", "button_no_main", 0, &Main::ads_result},
      {BallsShopOffer(), "button_yes", "button_no", 1, &Balls_Shop::ads_result},
      {BordersShopOffer(), "button_yes_border", "button_no_border", 2, &Borders_Shop::ads_result},
      {PlayfieldShopOffer(), "button_yes_playfield", "button_no_playfield", 4, &Playfield::ads_result},
      {UpgradesOffer(), "button_yes_upgrades", "button_no_upgrades", 5, &Upgrades::ads_result},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.style.yes_button, c.yes);
    EXPECT_EQ(c.style.no_button, c.no);
    EXPECT_EQ(c.style.scene_code, c.code);
    EXPECT_EQ(c.style.ads_result, c.result);
    // Only the main menu has the third button; only the other screens log the need.
    EXPECT_EQ(c.style.also_hide.empty(), c.code != 0);
    EXPECT_EQ(c.style.log_need_more, c.code != 0);
  }
}

}  // namespace
