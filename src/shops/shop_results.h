#pragma once
// The shops' and the upgrades screen's controllers, as far as other screens reach them:
// the rewarded-video result that the ad service writes for each of them.
#include "shops/balls_shop.h"
#include "shops/borders_shop.h"
#include "shops/playfield_shop.h"
#include "shops/upgrades.h"
