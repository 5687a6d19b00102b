#pragma once
// The house ads of the desktop build: our own balls and fields.
#include "platform/house_ads.h"

platform::HouseAdSettings GameHouseAds(platform::HouseAdSettings::Fill fill);
