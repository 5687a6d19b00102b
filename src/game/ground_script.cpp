#include "game/ground_script.h"

ENGINE_BEHAVIOUR(GroundScript);

// Every contact returns the ball that made it, whatever it is, and every new name costs
// a life; a ball's landing also counts as a missed shot for the bonus draw.
const TwinTable GroundScript::kTable{
    .reset_every_contact = true,
    .only_balls_pay = false,
    .counts_missed_shot = true,
    .ads_mode = 0,
    .marks_every_ball = true,
    .scene_code = 3,
    .click_log = "button ground script: ",
    .adsstart_log = "adsstart gr:",
    .adsstart_log_after_save = true,
    .resume_music_wait = 1.2,
    .ads_result = ad_results::ScreenOf(3)->ads_result,
    .asker = &GroundScript::asker,
};
