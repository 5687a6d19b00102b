#pragma once
// The shops' and the upgrades screen's controllers, all four.
#include "shops/balls_shop.h"
#include "shops/borders_shop.h"
#include "shops/playfield_shop.h"
#include "shops/upgrades.h"
