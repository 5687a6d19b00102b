#include "state/cloud_save.h"

#include "engine/log.h"
#include "state/exchange.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace {
int taken = 0;
}  // namespace

int CloudSavesTaken() { return taken; }

bool TakeCloudSave(const std::string& bytes, const std::string& scene) {
  if (!scene.empty() && scene != "Main_Menu") {
    engine::Debug("cloud save: not taken during the scene " + scene);
    return false;
  }
  PlayerData data;
  nrbf::Error error;
  if (!DecodePlayerData({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, data, error)) {
    engine::Debug("cloud save: not taken, no save of the game: " + error.Message());
    return false;
  }
  TakeSavedData(std::move(data));
  // The file follows at once, and a later read of this run takes nothing older.
  Exchange::loading = 1;
  SaveData();
  ++taken;
  return true;
}
