#pragma once
// The desktop stand-ins of the ad network and the game services, installed in a test's
// engine as the application installs them, with the game's own house ads and catalogue.
#include "ads/house_creatives.h"
#include "engine/engine.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "services/achievements.h"

namespace test_support {

struct StandIns {
  platform::HouseAds* ads = nullptr;
  platform::LocalGameServices* services = nullptr;
};

inline StandIns InstallStandIns(engine::Engine& e,
                                platform::HouseAdSettings::Fill fill = platform::HouseAdSettings::Fill::kFill,
                                bool sign_in = true) {
  StandIns s;
  s.ads = &platform::HouseAds::Install(e, GameHouseAds(fill));
  s.services = &platform::LocalGameServices::Install(e, GameServicesSettings(sign_in));
  return s;
}

}  // namespace test_support
