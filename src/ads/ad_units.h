#pragma once
// The three ad unit identifiers, settings of the build (see CMakeLists.txt).
namespace ad_units {
const char* Banner();
const char* Interstitial();
const char* RewardedVideo();
}  // namespace ad_units
