/*
 * Fills the settings of the house ads with a fixed list of creatives, passing the caller's fill
 * mode through unchanged.
 */
#include "ads/house_creatives.h"

platform::HouseAdSettings GameHouseAds(platform::HouseAdSettings::Fill fill) {
  platform::HouseAdSettings s;
  s.fill = fill;
  // Values go by position: the field texture, five ball textures, the title, then the English and
  // the Italian line. The numbers in the texts are plain words, so they must be edited by hand
  // when the game's contents change.
  s.creatives = {
      {"texture/playfield3",
       {"texture/ball54", "texture/ball60", "texture/ball61", "texture/ball62", "texture/ball57"},
       "SLING HOOPS",
       "82 balls to collect!",
       "82 palloni da collezionare!"},
      {"texture/playfield8",
       {"texture/ball80", "texture/ball2", "texture/ball81", "texture/ball1", "texture/ball82"},
       "SLING HOOPS",
       "11 courts from the beach to space",
       "11 campi, dalla spiaggia allo spazio"},
      {"texture/playfield10",
       {"texture/ball36", "texture/ball42", "texture/ball14", "texture/ball22", "texture/ball5"},
       "SLING HOOPS",
       "Upgrade your bonuses!",
       "Potenzia i tuoi bonus!"},
      {"texture/playfield6",
       {"texture/ball72", "texture/ball66", "texture/ball33", "texture/ball23", "texture/ball12"},
       "SLING HOOPS",
       "Swish it without the rim: 5 points!",
       "Senza toccare il ferro: 5 punti!"},
  };
  return s;
}
