#include "ads/ad_units.h"

// The build passes them in; see the SLINGHOOPS_AD_UNIT_* settings in CMakeLists.txt.
#if !defined(SLINGHOOPS_AD_UNIT_BANNER) || !defined(SLINGHOOPS_AD_UNIT_INTERSTITIAL) || \
    !defined(SLINGHOOPS_AD_UNIT_REWARDED_VIDEO)
#error "the ad unit identifiers are settings of the build"
#endif

namespace ad_units {
const char* Banner() { return SLINGHOOPS_AD_UNIT_BANNER; }
const char* Interstitial() { return SLINGHOOPS_AD_UNIT_INTERSTITIAL; }
const char* RewardedVideo() { return SLINGHOOPS_AD_UNIT_REWARDED_VIDEO; }
}  // namespace ad_units
