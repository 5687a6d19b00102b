// The extra-life offer through the game's own binary: a game at its last life misses, the
// run quits while the offer is up, and the next run opens with that offer, which the
// player then refuses.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "state/player_data.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

PlayerData Decode(const fs::path& file) {
  const std::string bytes = test_support::ReadText(file);
  PlayerData data;
  nrbf::Error error;
  EXPECT_TRUE(DecodePlayerData({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, data, error))
      << file << ": " << error.Message();
  return data;
}

TEST(OfferBinaryTest, AGameQuitDuringItsOfferComesBackWithItOpen) {
  const fs::path dir = fs::temp_directory_path() / ("slinghoops-offer-binary-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path save = dir / "data" / "playerInfo.dat";
  // A game in progress at 0 lives, its ball waiting in the middle of the court.
  PlayerData game = Decode(test_support::Fixture("save/fresh.dat"));
  game.x = 0;
  game.y = 0.5f;
  game.z = 0;
  game.lifes = 0;
  const std::vector<uint8_t> bytes = EncodePlayerData(game);
  std::ofstream(save, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A short throw, in screen pixels of a 1280 x 720 view of 72 pixels a unit: the ball
  // lands in front and takes the last life.
  std::ofstream(dir / "throw.txt") << "20 down 640 396\n21 move 676 324\n22 up 676 324\n";
  std::ofstream(dir / "refuse.txt") << "30 tap button_no_game\n";
  const std::vector<std::string> common{"--headless",
                                        "--fixed-dt",
                                        "0.0166667",
                                        "--size",
                                        "1280x720",
                                        "--lang",
                                        "en",
                                        "--data-dir",
                                        (dir / "data").string(),
                                        "--cache-dir",
                                        (dir / "cache").string(),
                                        "--scene",
                                        "Game"};
  auto run = [&](const std::string& input, const std::string& log, const std::string& frames) {
    std::vector<std::string> args = common;
    for (const std::string& a : {std::string("--input"), (dir / input).string(), std::string("--log"),
                                 (dir / log).string(), std::string("--frames"), frames})
      args.push_back(a);
    test_support::Ran r = test_support::RunBinary(args, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return test_support::ReadText(dir / log);
  };

  // The run ends at its last frame, as a quit, with the offer on screen.
  const std::string first = run("throw.txt", "first.log", "240");
  EXPECT_THAT(first, Not(HasSubstr("error")));
  const PlayerData kept = Decode(save);
  EXPECT_EQ(kept.lifes, 0);
  EXPECT_EQ(kept.z, 3) << "the ground's offer is pending";

  // The next run: the offer again, and no to it ends the game.
  const std::string second = run("refuse.txt", "second.log", "60");
  EXPECT_THAT(second, HasSubstr("the extra-life offer of the saved game opens again"));
  EXPECT_THAT(second, HasSubstr("button ground script: button_no_game"));
  EXPECT_THAT(second, HasSubstr("adsstart gr:True"));
  EXPECT_EQ(Decode(save).z, -100) << "the game is over";
  fs::remove_all(dir);
}

}  // namespace
