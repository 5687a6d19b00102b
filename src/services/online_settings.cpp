/*
 * Gathers what the online game services need, and reads which server to use from the data folder.
 * ServerSetting returns an empty string when no usable address is found, and reports the cause
 * unless the file is simply not there. OnlineServicesSettings takes the address as given and does
 * not check it again.
 */
#include "services/online_settings.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "services/achievements.h"
#include "state/cloud_save.h"
#include "state/save_game.h"

platform::OnlineGameServicesSettings OnlineServicesSettings(engine::Engine& engine, const std::string& server) {
  platform::OnlineGameServicesSettings s;
  s.server = server;
  s.data_dir = engine::services().PersistentDataPath();
  s.save_path = save_file::Path();
  s.achievements = GameServicesSettings(true).achievements;
  // Holds the engine by reference, so the engine must outlive these settings. The scene is looked
  // up when a save arrives; without one the name is empty.
  s.take_cloud_save = [&engine](const std::string& bytes) {
    return TakeCloudSave(bytes, engine.scene() ? engine.scene()->name() : std::string());
  };
  return s;
}

std::string ServerSetting(const std::string& data_dir) {
  const std::string path = data_dir + "/server.txt";
  if (engine::ProbeFile(path) != engine::FileState::kExists) return "";
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadAllBytes(path, 4096, bytes, error)) {
    engine::ReportError("game services: cannot read " + path + " (" + error + "); the local stand-in answers");
    return "";
  }
  std::string line(bytes.begin(), bytes.end());
  // Without a line break find_first_of gives npos, and the whole text is kept.
  line = line.substr(0, line.find_first_of("\r\n"));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!platform::ServerAddress(line)) {
    engine::ReportError("game services: " + path + " names no server (http://HOST:PORT); the local stand-in answers");
    return "";
  }
  return line;
}
