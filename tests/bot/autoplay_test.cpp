// The bot through the binary: a seeded game played as a player plays it, the same log for
// the same seed and switches, a line per throw and the summary, and the switches refused.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/run_binary.h"
#include "support/scratch_engine.h"

namespace {

class AutoplayTest : public test_support::ScratchEngineTest {
 protected:
  // A headless bot run over a data folder of its own; the log goes to `log`.
  test_support::Ran Play(const std::string& name, std::vector<std::string> more) {
    std::vector<std::string> args{"--headless",
                                  "--lang",
                                  "en",
                                  "--data-dir",
                                  (scratch_ / name).string(),
                                  "--cache-dir",
                                  (scratch_ / "cache").string(),
                                  "--log",
                                  (scratch_ / (name + ".log")).string()};
    args.insert(args.end(), more.begin(), more.end());
    return test_support::RunBinary(args, scratch_, {});
  }
  std::string Log(const std::string& name) { return test_support::ReadText(scratch_ / (name + ".log")); }
  static std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameGameAndLogsEveryThrow) {
  const int throws = 60;
  test_support::Ran a = Play("a", {"--autoplay", std::to_string(throws), "--seed", "11"});
  test_support::Ran b = Play("b", {"--autoplay", std::to_string(throws), "--seed", "11"});
  test_support::Ran c = Play("c", {"--autoplay", std::to_string(throws), "--seed", "12"});
  for (const test_support::Ran* r : {&a, &b, &c}) {
    EXPECT_EQ(r->exit_code, 0) << r->err;
    EXPECT_EQ(r->err.find("error"), std::string::npos) << r->err;
  }
  // The whole log, run after run; another seed plays another game.
  const std::string log = Log("a");
  EXPECT_EQ(log, Log("b"));
  EXPECT_NE(Lines(log, "bot: throw"), Lines(Log("c"), "bot: throw"));
  EXPECT_EQ(log.find("error"), std::string::npos);

  // One line per throw, numbered, with the ball, the result, the points, lives and score.
  const std::regex line(
      R"(bot: throw (\d+) (ball\d*) \(frame \d+\): (basket|three|swish|swish three|miss|wall miss)( \(ghost\))? \+(\d+), lives (-?\d+), score (\d+)(, game over)?)");
  std::vector<std::string> lines = Lines(log, "bot: throw");
  ASSERT_EQ(lines.size(), static_cast<size_t>(throws));
  int baskets = 0, points = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i + 1));
    const bool miss = m[3].str().find("miss") != std::string::npos;
    EXPECT_EQ(miss, m[5] == "0") << lines[i];
    if (!miss) ++baskets;
    points += std::stoi(m[5]);
    if (m[8].matched) EXPECT_EQ(m[6], "-1") << lines[i];
    else EXPECT_GE(std::stoi(m[6]), 0) << lines[i];
  }
  // Aimed throws go in often; wild ones miss.
  EXPECT_GT(baskets, throws / 4);
  EXPECT_LT(baskets, throws);

  // The summary, in the log and on the standard output, which alone has the wall time.
  const std::vector<std::string> summary = Lines(log, "bot: summary: ");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].rfind("bot: summary: " + std::to_string(throws) + " throws in ", 0), 0u) << summary[0];
  EXPECT_NE(log.find("bot: " + std::to_string(baskets) + " baskets ("), std::string::npos);
  EXPECT_NE(log.find("bot: points earned " + std::to_string(points) + ","), std::string::npos);
  EXPECT_NE(a.out.find(summary[0]), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("ms a throw"), std::string::npos) << a.out;
  EXPECT_EQ(log.find("wall time"), std::string::npos);

  // Its pauses, resumed from the menu, and its presses of pause over the extra-life
  // offer, each refused by the game.
  const std::regex pauses(R"(; pauses (\d+), presses of pause over the offer (\d+); rules broken 0)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, pauses)) << log;
  const size_t paused = std::stoul(m[1]), over_offer = std::stoul(m[2]);
  EXPECT_GT(paused, 0u);
  EXPECT_GT(over_offer, 0u);
  EXPECT_EQ(Lines(log, "button gamescript: pause_button_game").size(), paused + over_offer);
  EXPECT_EQ(Lines(log, "pause: the extra-life offer is open, press ignored").size(), over_offer);
  EXPECT_GE(Lines(log, "button gamescript: resume_buttonp").size(), paused);
}

TEST_F(AutoplayTest, ItsSwitchesAreRefusedSayingWhatTheyAccept) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--autoplay", "0"}, "--autoplay '0': needs a whole number from 1 to 100000000"},
      {{"--autoplay", "ten"}, "--autoplay 'ten': needs a whole number from 1 to 100000000"},
      {{"--autoplay", "-5"}, "--autoplay '-5': needs a whole number"},
      {{"--autoplay"}, "--autoplay needs a whole number from 1 to 100000000"},
      {{"--autoplay", "10", "--seed", "4294967296"}, "--seed '4294967296': needs a whole number from 0 to 4294967295"},
      {{"--autoplay", "10", "--seed", "1.5"}, "--seed '1.5': needs a whole number"},
      {{"--seed", "3"}, "--seed needs --autoplay N"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& w : c.args) joined += w + " ";
    SCOPED_TRACE(joined);
    test_support::Ran r = Play("refused", c.args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(r.err.starts_with("slinghoops: ")) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--autoplay N"), std::string::npos) << "the usage follows";
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "refused" / "playerInfo.dat")) << "the run started";
  }
}

}  // namespace
