/*
 * Keeps one process-wide pointer that must be set before services() dereferences it.
 */
#include "engine/services.h"

#include <cassert>

namespace engine {

namespace {
Services* current = nullptr;
}

Services& services() {
  assert(current && "no application services installed");
  return *current;
}

// Takes no ownership; null uninstalls.
void SetServices(Services* s) { current = s; }

}  // namespace engine
