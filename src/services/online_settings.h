#pragma once
// The settings of the game services on our own server: the game's achievement catalogue,
// the data folder's account and outbox, the save file the cloud save sends, and a newer
// cloud save taken as the save.
#include <string>

#include "platform/online_game_services.h"

namespace engine {
class Engine;
}

platform::OnlineGameServicesSettings OnlineServicesSettings(engine::Engine& engine, const std::string& server);

// The server the data folder's setting names: the first line of server.txt there, an
// http:// or https:// address. Empty without one; a line that is no address is said.
std::string ServerSetting(const std::string& data_dir);
