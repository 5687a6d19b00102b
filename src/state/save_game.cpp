#include "state/save_game.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"
#include "state/player_data.h"
#include "state/save_values.h"

namespace {

// A damaged file that could not be moved aside when it was found. Until it is, no save may
// replace it.
std::string damaged_file_in_place;
// A file that was there at the start of the run but could not be read (its permissions,
// an I/O error): it may hold the player's progress, so nothing is saved over it in this
// run. These two are the only state the save file needs beyond Exchange.
std::string unreadable_file;
bool refusal_reported = false;    // the first save refused because of it was reported
bool read_only_reported = false;  // a save refused for a read-only file was reported since the last save
std::function<void(const std::string&)> saved_observer;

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

bool MoveAside(const std::string& path) {
  std::string aside, error;
  if (engine::KeepDamagedFileAside(path, aside, error)) {
    engine::Debug("save file: the damaged file is kept as " + aside);
    return true;
  }
  engine::Debug("save file: cannot keep the damaged file aside: " + error);
  return false;
}

void Damaged(const std::string& path, const std::string& what) {
  engine::ReportError("save file: " + path + " is damaged, starting with the state in memory: " + what);
  damaged_file_in_place = MoveAside(path) ? std::string() : path;
}

void Unreadable(const std::string& path, const std::string& what) {
  engine::ReportError("save file: " + what +
                      "; the game goes on without it and saves nothing over it until it "
                      "starts again");
  unreadable_file = path;
}

}  // namespace

namespace save_file {

std::string Path() { return engine::services().PersistentDataPath() + "/playerInfo.dat"; }

bool Save(Flush flush) {
  const std::string path = Path();
  // The best score follows the score only here, when the state is saved.
  if (Exchange::max_score < Exchange::current_score) Exchange::max_score = Exchange::current_score;

  if (!engine::services().OwnsDataFolder()) {
    // Said at the start of the run; the other copy's file is left as it is.
    engine::Debug("save file: not saved, another copy of the game owns the data folder");
    return false;
  }
  if (engine::ReadOnlyFile(path)) {
    // The player took the write permission away to keep the file as it is.
    std::string line = "save file: not saved, " + path +
                       " is read-only; the game goes on and saves again once "
                       "it may be written";
    if (read_only_reported) engine::Debug(line);
    else engine::ReportError(line);
    read_only_reported = true;
    return false;
  }
  read_only_reported = false;
  if (unreadable_file == path) {
    std::string line = "save file: not saved, " + path + " could not be read at the start and would be lost";
    if (refusal_reported) engine::Debug(line);
    else engine::ReportError(line);
    refusal_reported = true;
    return false;
  }
  if (!damaged_file_in_place.empty()) {
    if (damaged_file_in_place == path && !MoveAside(path)) {
      engine::ReportError("save file: not saved, the damaged file at " + path + " would be lost");
      return false;
    }
    damaged_file_in_place.clear();
  }

  std::vector<uint8_t> bytes = EncodePlayerData(FromExchange());
  std::string error;
  auto durability = flush == Flush::kToDisk ? engine::Durability::kFlushToDisk : engine::Durability::kNoFlush;
  if (!engine::ReplaceFileAtomically(path, bytes, error, durability)) {
    engine::ReportError("save file: not saved: " + error);
    return false;
  }
  if (saved_observer) saved_observer(path);
  return true;
}

PlayerData InMemory() { return FromExchange(); }

void OnSaved(std::function<void(const std::string& path)> observer) { saved_observer = std::move(observer); }

}  // namespace save_file

void SaveData() { save_file::Save(save_file::Flush::kToDisk); }

void TakeSavedData(PlayerData data) {
  // The file stays as it is until the next save.
  for (const std::string& note : save_values::Settle(data)) engine::Debug("save file: not taken: " + note);
  ToExchange(std::move(data));
}

void LoadData() {
  if (Exchange::loading != 0) return;
  const std::string path = save_file::Path();
  // Saves killed midway in earlier runs left their temporary files. Only the owner of the
  // folder removes them: another copy's may belong to a save in progress.
  if (engine::services().OwnsDataFolder())
    if (int stale = engine::RemoveStaleTemporaries(path))
      engine::Debug("save file: removed " + std::to_string(stale) + " temporary files of unfinished saves");
  unreadable_file.clear();
  refusal_reported = false;
  std::string error;
  switch (engine::ProbeFile(path, &error)) {
    case engine::FileState::kMissing:
      // A first start: the file gets the defaults and is read at the next call.
      SaveData();
      return;
    case engine::FileState::kUnknown:
      // Something may be there but cannot even be examined: never write over it.
      Exchange::loading = 1;
      Unreadable(path, error);
      return;
    case engine::FileState::kExists: break;
  }
  // From here on this run does not read the file again, whatever it holds.
  Exchange::loading = 1;
  std::vector<uint8_t> bytes;
  engine::ReadFailure why;
  if (!engine::ReadAllBytes(path, save_file::kMaxFileBytes, bytes, error, &why)) {
    // Only what was read and is no save is damaged; a file that could not be read is the
    // player's as much as ever.
    if (why == engine::ReadFailure::kUnreadable) Unreadable(path, error);
    else Damaged(path, error);
    return;
  }
  PlayerData data;
  nrbf::Error decode_error;
  if (!DecodePlayerData(bytes, data, decode_error)) {
    Damaged(path, decode_error.Message());
    return;
  }
  TakeSavedData(std::move(data));
}
