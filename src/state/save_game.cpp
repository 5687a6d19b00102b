#include "state/save_game.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"
#include "state/player_data.h"

namespace {

// A damaged file that could not be moved aside when it was found. Until it is, no save may
// replace it. This is the one piece of state the save file needs beyond Exchange.
std::string damaged_file_in_place;

PlayerData FromExchange() {
  PlayerData d;
  d.max_score = Exchange::max_score;
  d.x = Exchange::ball_coordinate.x;
  d.y = Exchange::ball_coordinate.y;
  d.z = Exchange::ball_coordinate.z;
  d.lifes = Exchange::life;
  d.current_score = Exchange::current_score;
  d.current_ball = Exchange::current_ball;
  d.balls_state = Exchange::balls_state;
  d.borders_state = Exchange::borders_state;
  d.playfields_state = Exchange::playfields_state;
  d.upgrades_state = Exchange::upgrades_state;
  d.current_playfield = Exchange::current_playfield;
  d.current_border = Exchange::current_border;
  d.pt = Exchange::pt;
  d.total_point = Exchange::total_points;
  d.share = Exchange::share;
  d.audio = Exchange::audio ? 1 : 2;
  return d;
}

void ToExchange(PlayerData&& d) {
  Exchange::max_score = d.max_score;
  Exchange::ball_coordinate = {d.x, d.y, d.z};
  Exchange::current_score = d.current_score;
  Exchange::life = d.lifes;
  Exchange::current_ball = d.current_ball;
  Exchange::balls_state = std::move(d.balls_state);
  Exchange::borders_state = std::move(d.borders_state);
  Exchange::current_border = d.current_border;
  Exchange::playfields_state = std::move(d.playfields_state);
  Exchange::current_playfield = d.current_playfield;
  Exchange::upgrades_state = std::move(d.upgrades_state);
  Exchange::pt = d.pt;
  Exchange::total_points = d.total_point;
  Exchange::share = d.share;
  engine::Debug("audio: " + std::to_string(d.audio));
  Exchange::audio = d.audio != 2;
}

// Moves the damaged file to "<path>.damaged-<local time>" (with a number added if that
// name is taken), where the player or support can still find it.
bool MoveAside(const std::string& path) {
  std::string stamp = engine::services().clock().Now().Format("yyyyMMdd-HHmmss");
  std::string base = path + ".damaged-" + stamp;
  std::string error;
  for (int n = 1; n <= 100; ++n) {
    std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (engine::ProbeFile(aside) != engine::FileState::kMissing) continue;
    if (engine::MoveFile(path, aside, error)) {
      engine::Debug("save file: the damaged file is kept as " + aside);
      return true;
    }
    break;
  }
  engine::Debug("save file: cannot keep the damaged file aside: " + (error.empty() ? "no free name" : error));
  return false;
}

void Damaged(const std::string& path, const std::string& what) {
  engine::Debug("save file: " + path + " cannot be read, starting with the state in memory: " + what);
  damaged_file_in_place = MoveAside(path) ? std::string() : path;
}

}  // namespace

namespace save_file {

std::string Path() { return engine::services().PersistentDataPath() + "/playerInfo.dat"; }

bool Save(Flush flush) {
  const std::string path = Path();
  // The best score follows the score only here, when the state is saved.
  if (Exchange::max_score < Exchange::current_score) Exchange::max_score = Exchange::current_score;

  if (!damaged_file_in_place.empty()) {
    if (damaged_file_in_place == path && !MoveAside(path)) {
      engine::Debug("save file: not saved, the damaged file at " + path + " would be lost");
      return false;
    }
    damaged_file_in_place.clear();
  }

  std::vector<uint8_t> bytes = EncodePlayerData(FromExchange());
  std::string error;
  auto durability = flush == Flush::kToDisk ? engine::Durability::kFlushToDisk : engine::Durability::kNoFlush;
  if (!engine::ReplaceFileAtomically(path, bytes, error, durability)) {
    engine::Debug("save file: not saved: " + error);
    return false;
  }
  return true;
}

}  // namespace save_file

void SaveData() { save_file::Save(save_file::Flush::kToDisk); }

void LoadData() {
  if (Exchange::loading != 0) return;
  const std::string path = save_file::Path();
  std::string error;
  switch (engine::ProbeFile(path, &error)) {
    case engine::FileState::kMissing:
      // A first start: the file gets the defaults and is read at the next call.
      SaveData();
      return;
    case engine::FileState::kUnknown:
      // Something is there but cannot even be examined: never write over it.
      Exchange::loading = 1;
      engine::Debug("save file: " + error + ", starting with the state in memory");
      damaged_file_in_place = path;
      return;
    case engine::FileState::kExists: break;
  }
  // From here on this run does not read the file again, whatever it holds.
  Exchange::loading = 1;
  std::vector<uint8_t> bytes;
  if (!engine::ReadAllBytes(path, save_file::kMaxFileBytes, bytes, error)) {
    Damaged(path, error);
    return;
  }
  PlayerData data;
  nrbf::Error decode_error;
  if (!DecodePlayerData(bytes, data, decode_error)) {
    Damaged(path, decode_error.Message());
    return;
  }
  ToExchange(std::move(data));
}
