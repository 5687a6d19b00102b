#pragma once
// The game services through the real game scene, over the local stand-in: its store in the
// test's data folder, its answers a frame later.
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/local_game_services.h"
#include "services/achievements.h"

namespace services_test {

class ServicesTest : public game_test::GameTest {
 protected:
  platform::LocalGameServices& gs() { return *stand_ins.services; }
  std::string StorePath() { return (scratch_ / "data" / "gameServices.json").string(); }
  // A check as a screen makes it, and the frames its answers take.
  void CheckAchievements() {
    Main::Achievements();
    Step(3);
  }
  // The indexes the service holds as unlocked.
  std::vector<int> Unlocked() {
    std::vector<int> out;
    for (int i = 0; i < 21; ++i)
      if (gs().unlocked(Exchange::achievements_id[i])) out.push_back(i);
    return out;
  }
};

}  // namespace services_test
