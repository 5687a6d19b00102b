// The application's switches for the stand-ins, through the real binary: what the ad
// network does (fill, fail, slow, off) and whether the game services sign in. The runs
// start on the game scene, which asks for the banner as well as a video.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ads/ads_fixture.h"

namespace ads_test {
namespace {

class SwitchesTest : public AdsTest {
 protected:
  // Runs the game headless for 1.5 s of frames; returns its exit code and its log.
  int Run(const std::string& args, std::string& log) {
    std::filesystem::path file = scratch_ / "run.log";
    std::filesystem::remove(file);
    std::string cmd = std::string(SLINGHOOPS_BINARY) +
                      " --headless --scene Game --fixed-dt 0.0166667 --frames 90 --data-dir " +
                      (scratch_ / "data").string() + " --cache-dir " + (scratch_ / "cache").string() + " --log " +
                      file.string() + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    log = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SwitchesTest, TheAdsSwitchChoosesWhatTheNetworkDoes) {
  struct Case {
    const char* args;
    int code;
    std::vector<std::string> present, absent;
  };
  const std::string banner = "HandleAdLoaded event received";
  const std::string video = "HandleRewardBasedVideoLoaded event received";
  const std::string banner_failed = "HandleFailedToReceiveAd event received with message: No fill";
  const std::string video_failed = "HandleRewardBasedVideoFailedToLoad event received with message: No fill";
  const Case cases[] = {
      {"", 0, {banner, video}, {banner_failed}},  // fill is the default
      {"--ads fill", 0, {banner, video}, {banner_failed}},
      {"--ads fail", 0, {banner_failed, video_failed}, {banner, video}},
      {"--ads slow", 0, {}, {banner, video, banner_failed, video_failed}},
      {"--ads off", 0, {}, {"Handle"}},  // no ads at all: nothing is asked for
      {"--ads sometimes", 2, {}, {"Handle"}},
      {"--services fail", 0, {banner}, {}},
      {"--services maybe", 2, {}, {"Handle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string log;
    EXPECT_EQ(Run(c.args, log), c.code);
    for (const std::string& line : c.present) EXPECT_NE(log.find(line), std::string::npos) << line;
    for (const std::string& line : c.absent) EXPECT_EQ(log.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ads_test
