#pragma once
// The waiting countdown's sentence: text 16 carries the placeholder "00:00" for the time
// left until the next free points.
#include <string>

// text16 with its "00:00" replaced by the minutes and seconds of seconds_left, each with
// at least two digits ("09:05" for 545 seconds, "123:20" for 7400). Only the first
// placeholder is replaced; a text without one comes back unchanged.
std::string CountdownText(const std::string& text16, int seconds_left);
