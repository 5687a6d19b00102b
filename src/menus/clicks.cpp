/*
 * Logs the pending click without consuming it, and reads Escape through the controller's own
 * engine.
 */
#include "menus/clicks.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"

void LogClick(const std::string& prefix) { engine::Debug(prefix + Exchange::button_clicked); }

bool BackKeyDown(const engine::Behaviour& controller) {
  return controller.engine().input().GetKeyDown(engine::Key::Escape);
}
