#pragma once
// The start of a run: the shared state at its defaults, the text table of the system's
// language, and the saved state read back (or, on a first start, written).
#include "engine/clock.h"

void StartOfRun(engine::DateTime now);
