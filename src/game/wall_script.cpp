#include "game/wall_script.h"

ENGINE_BEHAVIOUR(WallScript);

// A wall returns and penalises only balls, and does not count a missed shot.
const TwinTable WallScript::kTable{
    .reset_every_contact = false,
    .only_balls_pay = true,
    .counts_missed_shot = false,
    .ads_mode = 1,
    .marks_every_ball = false,
    .scene_code = 6,
    .click_log = "button wall script: ",
    .adsstart_log = "adsstart wa: ",
    .adsstart_log_after_save = false,
    .resume_music_wait = 2.0,
    .ads_result = ad_results::ScreenOf(6)->ads_result,
    .asker = &WallScript::asker,
};
