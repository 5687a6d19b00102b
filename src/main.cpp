// Sling Hoops: the application's entry point.
#include <iostream>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/files.h"

#include "ads/house_creatives.h"
#include "bot/bot.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/product.h"
#include "engine/services.h"
#include "menus/main_menu.h"
#include "platform/house_ads.h"
#include "platform/http_client.h"
#include "platform/local_game_services.h"
#include "platform/online_game_services.h"
#include "platform/server_probe.h"
#include "replay/game_record.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/watch.h"
#include "replay/watch_in_game.h"
#include "services/achievements.h"
#include "services/online_settings.h"
#include "state/exchange.h"
#include "state/print_save.h"
#include "state/start_of_run.h"

namespace {

std::string FillName(platform::HouseAdSettings::Fill fill) {
  switch (fill) {
    case platform::HouseAdSettings::Fill::kFill: return "fill";
    case platform::HouseAdSettings::Fill::kFail: return "fail";
    case platform::HouseAdSettings::Fill::kSlow: return "slow";
  }
  return "fill";
}

// What a replay's game started from and how long it lasted, for the game services'
// server to hold against what the player owns and the time its submission took:
//   replay: started with ball 55, field 1, border 1, lives 7, score 0, new game 1, upgrades 00000,...
//   replay: played 3600 frames, 60000 ms, game over 1
void PrintStart(const std::vector<uint8_t>& bytes) {
  engine::replay::Replay r;
  std::string error;
  if (!engine::replay::Decode(bytes, r, error) || r.segments.empty() ||
      !game_record::ApplyStart(r.segments.front().start_state))
    return;
  std::string upgrades;
  for (int row = 0; row < Exchange::upgrades_state.rows; ++row) {
    if (row > 0) upgrades += ',';
    for (int col = 0; col < Exchange::upgrades_state.cols; ++col)
      upgrades += Exchange::upgrades_state.at(row, col) != 0 ? '1' : '0';
  }
  std::cout << "replay: started with ball " << Exchange::current_ball << ", field " << Exchange::current_playfield
            << ", border " << Exchange::current_border << ", lives " << Exchange::life << ", score "
            << Exchange::current_score << ", new game " << game_record::NewGameAtStart() << ", upgrades " << upgrades
            << "\n";
  int64_t frames = 0, ms = 0;
  for (const engine::replay::Segment& seg : r.segments) {
    frames += static_cast<int64_t>(seg.frames.size());
    int64_t units = 0;
    for (const engine::replay::Frame& f : seg.frames) units += f.units;
    ms += seg.clock.fixed_dt > 0
              ? static_cast<int64_t>(static_cast<double>(seg.frames.size()) * seg.clock.fixed_dt * 1000)
              : units * 1000 / engine::Clock::kTicksPerSecond;
  }
  std::cout << "replay: played " << frames << " frames, " << ms << " ms, game over "
            << (r.summary.outcome == engine::replay::Outcome::kGameOver) << "\n";
}

// --headless --replay FILE: plays the game back to its end and says how it ended.
int PlayBack(const std::string& path, const engine::EngineOptions& options) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadAllBytes(path, replay_play::Limits{}.most_bytes, bytes, error)) {
    std::cerr << engine::product().name << ": " << error << "\n";
    return 2;
  }
  PrintStart(bytes);
  const replay_play::Verdict v = replay_play::VerifyReplay(bytes, {}, options.assets_dir, options.cache_dir);
  std::cout << "replay: score " << v.score << ", lives " << v.lives << ", points earned " << v.points << "\n";
  if (v.ok) {
    std::cout << "replay: the game ended as recorded\n";
    return 0;
  }
  if (v.diverged_second >= 0)
    std::cout << "replay: differs from the recording at second " << v.diverged_second << ": " << v.reason << "\n";
  else std::cout << "replay: refused: " << v.reason << "\n";
  return 1;
}

#ifdef __EMSCRIPTEN__
// The replay the page's address names (index.html?replay=/data/replays/NAME.shrp), played
// back headless as --headless --replay plays it: the game does not start, nothing is
// saved, and the log says how the replay ended.
EM_JS(void, PageReplayParameter, (char* out, int size),
      { stringToUTF8(new URLSearchParams(location.search).get('replay') || '', out, size); });
std::string PageReplay() {
  char path[1024];
  PageReplayParameter(path, sizeof path);
  return path;
}
#endif

// --replay FILE in the window: the game played back at its pace, nothing saved.
int Watch(const std::string& path, engine::RunOptions& options) {
  std::vector<uint8_t> bytes;
  std::string error;
  engine::replay::Replay replay;
  if (!engine::ReadAllBytes(path, replay_play::Limits{}.most_bytes, bytes, error) ||
      !engine::replay::Decode(bytes, replay, error)) {
    std::cerr << engine::product().name << ": " << path << ": " << error << "\n";
    return 2;
  }
  // The screen the game was played on, for the pointer to land where it did; no save.
  options.engine.width = replay.segments.front().width;
  options.engine.height = replay.segments.front().height;
  options.engine.fixed_dt = replay.segments.front().clock.fixed_dt;
  options.engine.data_dir.clear();
  options.scene = "Game";
  bool installed = true;
  options.on_start = [&](engine::Engine& e) {
    if (!replay_watch::Install(e, std::move(replay), error)) {
      std::cerr << engine::product().name << ": " << path << ": " << error << "\n";
      installed = false;
      e.Quit();
    }
  };
  const int code = engine::RunApplication(options);
  return installed ? code : 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetProduct({.title = "Sling Hoops", .name = "slinghoops"});
  engine::CatchQuitSignals();
  engine::RunOptions options;
#ifdef SLINGHOOPS_INSTALLED_ASSETS
  options.engine.assets_dir = engine::AssetsBesideBinary(SLINGHOOPS_INSTALLED_ASSETS, SLINGHOOPS_ASSETS);
#else
  options.engine.assets_dir = SLINGHOOPS_ASSETS;
#endif
  std::string error;
  // The game's own switches: name, the values each accepts (none listed: any), whether
  // it may stand without one.
  const std::vector<engine::GameSwitch> game_switches = {
      {"--print-save", {}, true},
      {"--ads", {"fill", "fail", "slow", "off"}},
      {"--services", {"ok", "fail"}, false, 0, -1, {"http://", "https://"}},
      {"--autoplay", {}, false, 1, 100'000'000},
      {"--seed", {}, false, 0, 4'294'967'295},
      {"--replay", {}},
  };
  if (!engine::ParseCommandLine(argc, argv, game_switches, options, error)) {
    std::cerr << engine::product().name << ": " << error << "\n" << engine::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << engine::UsageText();
    return 0;
  }
  // What the stand-ins of the ad network and the game services do.
  platform::HouseAdSettings::Fill fill = platform::HouseAdSettings::Fill::kFill;
  bool ads_off = false, sign_in = true, seeded = false, stand_in = false;
  std::string server;
  bot::Settings autoplay;
  std::string replay_file;
  for (auto& [name, value] : options.extra) {
    if (name == "--replay") replay_file = value;
    if (name == "--print-save") {
      if (value.empty())
        for (const std::string& note : options.notes) std::cerr << engine::product().name << ": " << note << "\n";
      return PrintSave(value.empty() ? options.engine.data_dir + "/playerInfo.dat" : value, std::cout, std::cerr);
    }
    if (name == "--ads") ads_off = value == "off" || !platform::ParseFill(value, fill);
    if (name == "--services") {
      stand_in = value == "ok" || value == "fail";
      sign_in = value == "ok";
      if (!stand_in) server = value;
    }
    if (name == "--autoplay") autoplay.throws = static_cast<long>(std::stoll(value));
    if (name == "--seed") {
      autoplay.seed = static_cast<uint32_t>(std::stoull(value));
      seeded = true;
    }
  }
  if (seeded && autoplay.throws == 0) {
    std::cerr << engine::product().name << ": --seed needs --autoplay N\n" << engine::UsageText();
    return 2;
  }
  // The bot's headless runs repeat exactly: every frame lasts 1/60 s unless told otherwise.
  // Offscreen nobody watches its frames: one in 30 is drawn, and those of the screenshots.
  if (autoplay.throws > 0 && options.engine.headless) {
    if (options.engine.fixed_dt == 0) options.engine.fixed_dt = 1.0 / 60;
    options.engine.draw_every = 30;
  }
#ifdef __EMSCRIPTEN__
  // The page's address may name a replay in its folders: the page plays it back instead.
  if (std::string named = PageReplay(); !named.empty()) return PlayBack(named, options.engine);
#endif
  if (!replay_file.empty()) {
    if (options.engine.headless) return PlayBack(replay_file, options.engine);
    return Watch(replay_file, options);
  }
  bot::Report bot_report;
  if (options.scene.empty()) options.scene = "Main_Menu";
  options.window_icon = "texture/app_icon";
  // The main menu chooses the language and reads the save when its scene is created; a
  // run that starts on another scene does it here, so that no save replaces the file
  // unread.
  const bool on_menu = options.scene == "Main_Menu";
  if (!server.empty() && !platform::ServerAddress(server)) {
    std::cerr << engine::product().name << ": --services '" << server << "': no server address (http://HOST:PORT)\n"
              << engine::UsageText();
    return 2;
  }
  options.on_start = [on_menu, fill, ads_off, sign_in, stand_in, server, autoplay, &bot_report](engine::Engine& e) {
    if (on_menu) Exchange::ResetToDefaults(e.clock().Now());
    else StartOfRun(e.clock().Now());
    // Ads are used or not for the whole run.
    if (ads_off) Exchange::AreAdsAvailable = false;
    // Every game is recorded, into the data folder.
    replay_record::Recorder* recorder = nullptr;
    if (!e.PersistentDataPath().empty())
      recorder = &replay_record::Recorder::Install(e, {ads_off ? "off" : FillName(fill), sign_in},
                                                   {.all = autoplay.throws > 0});
    platform::HouseAds::Install(e, GameHouseAds(fill));
    // The game services: the server named on the command line or in the data folder, else
    // the local stand-in.
    const std::string online = stand_in          ? ""
                               : !server.empty() ? server
                                                 : ServerSetting(engine::services().PersistentDataPath());
    auto install_online = [&e, recorder](const std::string& server) {
      // The finished games the recorder keeps go up, each once; a row of the server's boards
      // is watched inside the game, as a kept game is.
      platform::OnlineGameServicesSettings settings =
          replay_watch::WithServerGames(e, OnlineServicesSettings(e, server));
      // The game under way, by its start: its first throw asks for the token that dates it.
      if (recorder) settings.game_under_way = [recorder] { return recorder->started_ms(); };
      platform::OnlineGameServices::Install(e, std::move(settings));
    };
    if (!online.empty()) {
      install_online(online);
    } else {
      // The leaderboard screen lists the player's best games, each to be watched again.
      platform::LocalGameServices::Install(e, replay_watch::WithBestGames(e, GameServicesSettings(sign_in)));
#ifdef __EMSCRIPTEN__
      // The page plays online when it was served with our server: its own origin answers.
      if (!stand_in) platform::ServerProbe::Install(e, "", [install_online] { install_online(""); });
#endif
    }
    if (autoplay.throws > 0) bot::Bot::Install(e, autoplay, bot_report);
  };
  const int code = engine::RunApplication(options);
  // A rule the bot saw broken fails the run.
  return code == 0 && bot_report.errors > 0 ? 1 : code;
}
