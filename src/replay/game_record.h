#pragma once
// What of the game a replay keeps: the state a game's scene starts from (what of the save
// and of Exchange the scene reads), the check value of the game's state, and the platform
// stand-ins' settings a run was played with.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game_record {

// The scene a game is played in.
inline constexpr const char* kGameScene = "Game";

// The state the game's scene reads as it starts, as bytes, and back. Apply is false (and
// changes nothing) for bytes that are no such record.
std::vector<uint8_t> CaptureStart();
bool ApplyStart(const std::vector<uint8_t>& bytes);

// A check value of the game's state: the shared state, the clock, the input and, with
// `bodies`, every body of the scene where it stands and how it moves; bound to the state
// the scene started from (`start`, CaptureStart's), so that a start no check would see
// (a field the scene sets anew) is still its own, and to the digest of the outside events
// so far (engine::replay::Digest).
uint32_t CheckValue(engine::Engine& e, bool bodies, const std::vector<uint8_t>& start, uint32_t digest);

// The stand-ins' settings: the ad network's fill ("fill", "fail", "slow", "off") and
// whether signing in to the game services succeeds.
struct Settings {
  std::string ads = "fill";
  bool services = true;
};
// How a run keeps its replays.
struct Keeping {
  bool all = false;  // every finished game, not only the best and the last (a bot's run)
};
std::string EncodeSettings(const Settings& s);
bool DecodeSettings(const std::string& text, Settings& out);

// Whether the game in Exchange is over / a new game starts when the scene does.
bool GameOver();
bool NewGameAtStart();
int64_t Score();
int64_t Lives();
int64_t PointsEarned();  // every point the player has earned, ever
// The points earned ever at the start of a recorded state (CaptureStart's); 0 for bytes
// that are none.
int64_t PointsAt(const std::vector<uint8_t>& start);
// Whether the ad network was loading a rewarded video as that state was recorded.
bool VideoLoadingAtStart(const std::vector<uint8_t>& start);

}  // namespace game_record
