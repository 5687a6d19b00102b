// Sling Hoops: the application's entry point.
#include <iostream>

#include "engine/app.h"
#include "engine/engine.h"
#include "menus/main_menu.h"
#include "state/exchange.h"
#include "state/print_save.h"
#include "state/start_of_run.h"

int main(int argc, char** argv) {
  engine::RunOptions options;
  options.engine.assets_dir = SLINGHOOPS_ASSETS;
  std::string error;
  // The game's own switches: name, the values each accepts (none listed: any), whether
  // it may stand without one.
  const std::vector<engine::GameSwitch> game_switches = {
      {"--print-save", {}, true},
      {"--ads", {"fill", "fail", "slow", "off"}},
  };
  if (!engine::ParseCommandLine(argc, argv, game_switches, options, error)) {
    std::cerr << "slinghoops: " << error << "\n" << engine::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << engine::UsageText();
    return 0;
  }
  for (auto& [name, value] : options.extra)
    if (name == "--print-save")
      return PrintSave(value.empty() ? options.engine.data_dir + "/playerInfo.dat" : value, std::cout, std::cerr);
  if (options.scene.empty()) options.scene = "Main_Menu";
  // The main menu chooses the language and reads the save when its scene is created; a
  // run that starts on another scene does it here, so that no save replaces the file
  // unread.
  const bool on_menu = options.scene == "Main_Menu";
  options.on_start = [on_menu](engine::Engine& e) {
    if (on_menu) Exchange::ResetToDefaults(e.clock().Now());
    else StartOfRun(e.clock().Now());
  };
  return engine::RunApplication(options);
}
