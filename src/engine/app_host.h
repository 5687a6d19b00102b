#pragma once
// What a run does its own way on the desktop (engine/desktop.cpp) and in the page
// (engine/page.cpp); the rest of the run is the same for both (engine/app.cpp).
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/app.h"

namespace engine::host {

// Before the screen opens: the log's echo, the screen's size. Returns the folder that
// keeps rasterised art ("" keeps none).
std::string Prepare(EngineOptions& eo);
// The display's usable area (the screen less the desktop's panels); false when unknown.
bool UsableArea(SDL_Rect& area);
// Runs the frames of the first scene, which has started; the run's exit code.
int Run(std::unique_ptr<Engine>& owned_engine, const RunOptions& o);

}  // namespace engine::host
