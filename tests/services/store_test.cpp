// The services' file in the data folder as the game finds it: entries the service would
// not have written dropped one by one, the temporary files of writes that never finished,
// and every problem with the file told on standard error, naming it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "services/services_fixture.h"
#include "state/player_data.h"
#include "state/save_game.h"
#include "support/run_binary.h"

namespace services_test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNewYear = 1798761600000;  // 2027-01-01, the fixture's clock
// Milliseconds, like kNewYear, so kNewYear + kDay is 2027-01-02 00:00 and -kDay falls before 1970.
constexpr int64_t kDay = 86400000;

// The tests here put a file in place with WriteStore and only then call Start, since what they
// check is what the service makes of a file it finds at its start.
class StoreTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // An ofstream does not create missing folders: without this WriteStore would fail silently and
    // the service would start with no file at all.
    fs::create_directories(scratch_ / "data");
  }
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before the next call. An existing file is replaced.
  void WriteStore(const std::string& text) { std::ofstream(StorePath()) << text; }
  // A missing object, or one without text, gives "<no NAME>", so a failed comparison names what
  // was absent instead of following a null pointer.
  std::string LayerText(const std::string& name) {
    engine::Object* o = engine().layer().Find(name);
    return o && o->text() ? o->text()->text : "<no " + name + ">";
  }
  // Matches by prefix, so copies with a number after their date count too.
  int KeptAside() {
    int n = 0;
    for (auto& f : fs::directory_iterator(scratch_ / "data"))
      if (f.path().filename().string().starts_with("gameServices.json.damaged-")) ++n;
    return n;
  }
};

TEST_F(StoreTest, AnAchievementTheServiceWouldNotHaveWrittenIsDroppedAndTheRestKept) {
  struct Entry {
    int index;
    nlohmann::json value;
    const char* dropped;  // why, or null when kept
  };
  // Kept are 0, 3 and 8, and the other six are dropped. Entry 8 is dated a day ahead of the clock
  // and still kept, while LLONG_MAX is refused: a date slightly in the future is no reason to lose
  // an achievement.
  const Entry entries[] = {
      {0, {{"percent", 100}, {"unlocked", kNewYear}}, nullptr},
      {1, {{"percent", 900}, {"unlocked", 0}}, "progress 900 is not 0 to 100"},
      {2, {{"percent", -1}, {"unlocked", 0}}, "progress -1 is not 0 to 100"},
      {3, {{"percent", 40}, {"unlocked", 0}}, nullptr},
      {4, {{"percent", "x"}, {"unlocked", 0}}, "type must be number"},
      {5, {{"percent", 100}, {"unlocked", LLONG_MAX}}, "unlocked at 9223372036854775807"},
      {6, {{"percent", 100}, {"unlocked", -kDay}}, "unlocked at -86400000"},
      {7, {{"percent", 100}}, "key 'unlocked' not found"},
      {8, {{"percent", 100}, {"unlocked", kNewYear + kDay}}, nullptr},
  };
  nlohmann::json store = {{"achievements", nlohmann::json::object()}, {"leaderboards", nlohmann::json::object()}};
  for (const Entry& e : entries) store["achievements"][Exchange::achievements_id[e.index]] = e.value;
  WriteStore(store.dump());
  Start();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.index);
    const std::string& id = Exchange::achievements_id[e.index];
    const std::vector<std::string> lines = LogLines("game services: " + StorePath() + ": dropped achievement " + id);
    // A dropped entry is told exactly once and a kept one not at all, so a second line for the
    // same id fails as well.
    EXPECT_EQ(lines.size(), e.dropped ? 1u : 0u);
    // The expectation above does not stop the test, so an empty list has to be ruled out before
    // lines[0] is read.
    if (e.dropped && !lines.empty()) {
      EXPECT_NE(lines[0].find(e.dropped), std::string::npos) << lines[0];
    }
  }
  EXPECT_TRUE(Logged("game services: " + StorePath() + ": 6 entries the service cannot take dropped (see the log)"));
  EXPECT_EQ(KeptAside(), 0) << "the file is not thrown away for them";
  // Entry 3 is kept but not unlocked: it has 40 percent and no unlock date.
  EXPECT_EQ(Unlocked(), (std::vector<int>{0, 8}));
  EXPECT_EQ(gs().progress(Exchange::achievements_id[3]), 40);

  GameServicesSignIn();
  OpenAchievementsScreen();
  Step();
  EXPECT_EQ(LayerText("services_count"), "Player  ·  2 of 21 unlocked");
  EXPECT_EQ(LayerText("services_state0"), "2027-01-01 00:00");
  EXPECT_EQ(LayerText("services_state3"), "40%");
  // The refused 900 leaves no trace on the screen; the entry reads as one never started.
  EXPECT_EQ(LayerText("services_state1"), "0%");
  // A dropped one comes back at the next check that finds it reached.
  gs().CloseScreen();
  Exchange::total_points = 150;
  CheckAchievements();
  // 150 points reach index 1 but not index 2, so the check adds just that one, and 0 and 8 stay as
  // the file had them.
  EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1, 8}));
}

TEST_F(StoreTest, TheLeaderboardIsReadBestFirstBoundedAndWithoutBadEntries) {
  struct Entry {
    nlohmann::json value;
    const char* dropped;  // why, or null when kept
  };
  // Nine of these are dropped. The three kept (120, 640 and 45) and the seven scores added below
  // fill the ten places. The later 640 comes before the earlier one, and 3 and 4 come before
  // better scores, so neither the choice of a repeat nor the cut at ten can rest on the order in
  // the file.
  const Entry entries[] = {
      {{{"score", 120}, {"date", kNewYear}}, nullptr},
      {{{"score", -5}, {"date", kNewYear}},
       "the score -5 of SHLDB0000000000001 dated 1798761600000 (not a score of the game)"},
      {{{"score", LLONG_MAX}, {"date", kNewYear}}, "the score 9223372036854775807 of SHLDB0000000000001"},
      {{{"score", 300}, {"date", LLONG_MAX}}, "the score 300 of SHLDB0000000000001 dated 9223372036854775807 (no date"},
      {{{"score", 310}, {"date", 0}}, "the score 310 of SHLDB0000000000001 dated 0 (no date"},
      {{{"score", 640}, {"date", kNewYear + 2 * kDay}},
       "the score 640 of SHLDB0000000000001 dated 1798934400000 (a repeat)"},
      {{{"score", 640}, {"date", kNewYear + kDay}}, nullptr},
      {{{"score", "a"}, {"date", kNewYear}}, "a score of SHLDB0000000000001 ("},
      {{{"date", kNewYear}}, "a score of SHLDB0000000000001 ("},
      {{{"score", 45}, {"date", kNewYear}}, nullptr},
      {{{"score", 3}, {"date", kNewYear}}, "the score 3 of SHLDB0000000000001 (beyond the best 10)"},
      {{{"score", 4}, {"date", kNewYear}}, "the score 4 of SHLDB0000000000001 (beyond the best 10)"},
  };
  nlohmann::json list = nlohmann::json::array();
  for (const Entry& e : entries) list.push_back(e.value);
  // Scores 5 to 11, seven of them, which push 3 and 4 out of the best ten.
  for (int score = 5; score <= 11; ++score) list.push_back({{"score", score}, {"date", kNewYear}});
  // The expected messages spell this id out, so a different one stops the test here rather than
  // failing every message.
  ASSERT_EQ(std::string(LeaderboardId()), "SHLDB0000000000001");
  // The library reads a braced list of string and value pairs as an object, so the inner braces
  // make one board whose value is the list.
  WriteStore(
      nlohmann::json{{"achievements", nlohmann::json::object()}, {"leaderboards", {{LeaderboardId(), list}}}}.dump());
  Start();
  for (const Entry& e : entries) {
    if (!e.dropped) continue;
    SCOPED_TRACE(e.dropped);
    bool found = false;
    // The lines are searched in any order. The two entries without a usable score share one
    // expected text, so a single line would satisfy both; the total of 9 below is what tells them
    // apart.
    for (const std::string& l : LogLines("game services: " + StorePath() + ": dropped "))
      found = found || l.find(e.dropped) != std::string::npos;
    EXPECT_TRUE(found);
  }
  EXPECT_TRUE(Logged("game services: " + StorePath() + ": 9 entries the service cannot take dropped (see the log)"));
  std::vector<int64_t> kept;
  for (auto& s : gs().scores(LeaderboardId())) kept.push_back(s.score);
  // Sorted from best to worst although the file was not, with 640 present once.
  EXPECT_EQ(kept, (std::vector<int64_t>{640, 120, 45, 11, 10, 9, 8, 7, 6, 5}));

  GameServicesSignIn();
  OpenLeaderboardScreen();
  Step();
  EXPECT_EQ(LayerText("services_score0"), "640 pt");
  EXPECT_EQ(LayerText("services_date0"), "2027-01-02 00:00") << "the date it was first reached";
  EXPECT_EQ(LayerText("services_score9"), "5 pt");
  // Rows count from 0, so ten scores end at services_score9.
  EXPECT_EQ(engine().layer().Find("services_score10"), nullptr);
}

TEST_F(StoreTest, AStartRemovesTheTemporaryFilesOfWritesThatNeverFinished) {
  struct File {
    const char* name;
    int age_seconds;
    bool removed;
  };
  // The names removed have exactly six characters after "tmp-" and some age; toolong1 has eight.
  // The ages tried are 0, 120 and 3600 seconds, so the exact limit between 0 and 120 is not pinned
  // here.
  const File files[] = {
      {"gameServices.json.tmp-a1B2c3", 120, true},
      {"gameServices.json.tmp-XXXXXX", 3600, true},
      // A write of a copy of the game running now may be under way.
      {"gameServices.json.tmp-q9W8e7", 0, false},
      // Names the writer does not make, and other files' temporaries.
      {"gameServices.json.tmp-toolong1", 120, false},
      {"gameServices.json.damaged-20270101-000000", 120, false},
      {"other.json.tmp-a1B2c3", 120, false},
  };
  for (const File& f : files) {
    const fs::path path = scratch_ / "data" / f.name;
    std::ofstream(path) << "{";
    // Set after the content, because writing would bring the time back to now. The age is taken
    // from the file system's own clock, not from the fixture's.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(f.age_seconds));
  }
  WriteStore("{\"achievements\": {}, \"leaderboards\": {}}");
  Start();
  for (const File& f : files) EXPECT_EQ(fs::exists(scratch_ / "data" / f.name), !f.removed) << f.name;
  EXPECT_TRUE(Logged("game services: removed 2 temporary files of unfinished writes of " + StorePath()));
  EXPECT_TRUE(fs::exists(StorePath()));
}

// Through the game's binary: what is wrong with the file reaches standard error as well as
// the log, naming the file.
class StoreProblemsTest : public StoreTest {
 protected:
  fs::path Data() const { return scratch_ / "data"; }
  // The arguments in more go after the fixed ones. The size is the one the button's position is
  // measured for, and both folders lie in the test's scratch folder, so a run touches no real
  // player's data.
  test_support::Ran Run(std::vector<std::string> more, const std::function<bool()>& in_child = {}) {
    std::vector<std::string> args{"--headless",
                                  "--fixed-dt",
                                  "0.0166667",
                                  "--lang",
                                  "en",
                                  "--size",
                                  "1280x720",
                                  "--data-dir",
                                  Data().string(),
                                  "--cache-dir",
                                  (scratch_ / "cache").string()};
    args.insert(args.end(), more.begin(), more.end());
    return test_support::RunBinary(args, scratch_, in_child);
  }
};

TEST_F(StoreProblemsTest, EveryProblemWithTheFileIsToldOnStandardErrorNamingIt) {
  // Where the main menu's achievements button stands on a 1280 x 720 screen.
  Start("Main_Menu");
  Step();
  // Copied by value, since the object goes away with the engine on the next line.
  const engine::Vec3 at = Find("achievements_button")->position();
  engine_.reset();
  // Kept beside the data folder, not in it, because each case empties that folder.
  std::ofstream(scratch_ / "press.txt") << "20 down " << at.x << " " << at.y << " world\n20 up " << at.x << " " << at.y
                                        << " world\n";
  // A store of every achievement under way: its next write is larger than a kilobyte.
  nlohmann::json busy = {{"achievements", nlohmann::json::object()}, {"leaderboards", nlohmann::json::object()}};
  for (const std::string& id : Exchange::achievements_id) busy["achievements"][id] = {{"percent", 50}, {"unlocked", 0}};
  const std::string store = StorePath();
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
    std::function<bool()> in_child;
    std::string told;
    bool whole_log = true;  // a file size limit cuts the log short
    // Runs once the store is written and before the binary starts. Having one also marks the case
    // whose file must come through unchanged.
    std::function<void()> prepare = {};
  };
  // The oversized text is one byte past the limit: (1 << 20) + 1 is 1048577. The unreadable case
  // needs an ordinary user because mode 0000 does not stop root. "1 entry" also checks the
  // singular of the message.
  const Case cases[] = {
      {"damaged", "{not json", 0644, {}, "game services: " + store + " is damaged (not JSON); starting without it"},
      {"too big",
       std::string((1 << 20) + 1, ' '),
       0644,
       {},
       "game services: " + store + " is damaged (" + store + " is 1048577 bytes, more than the 1048576 accepted)"},
      {"unreadable", "{}", 0000, test_support::AsOrdinaryUser,
       "game services: cannot read " + store + " (cannot open " + store + ": Permission denied)"},
      {"one bad entry",
       "{\"achievements\": {\"A\": {\"percent\": 900, \"unlocked\": 0}}, \"leaderboards\": {}}",
       0644,
       {},
       "game services: " + store + ": 1 entry the service cannot take dropped"},
      {"a full disk on write", busy.dump(), 0644,
       [] {
         // A file size limit fails the write part-way, as a full disk would.
         ::signal(SIGXFSZ, SIG_IGN);
         // By default SIGXFSZ kills the process. Ignored, a write past 1024 bytes returns an error
         // the game can report, and both the ignored signal and the limit carry over to a program
         // started by exec.
         rlimit limit{1024, RLIM_INFINITY};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       "game services: cannot write " + store + ": ", false},
      {"damaged, with no name free to keep it aside",
       "{not json",
       0644,
       {},
       "game services: cannot keep the damaged " + store + " aside: no free name; nothing is written over it this run",
       true,
       [&] {
         // The name a copy kept aside would get at the fixture's time, built with the same date
         // format; a different second would leave a free name and the case would not arise.
         const std::string aside =
             store + ".damaged-" + engine::DateTime::FromUnixMs(kNewYear).Format("yyyyMMdd-HHmmss");
         std::ofstream(aside) << "";
         // With the plain name above, the suffixes -2 to -100 make a hundred names taken.
         for (int n = 2; n <= 100; ++n) std::ofstream(aside + "-" + std::to_string(n)) << "";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies kept aside by an earlier case must go, and so must its log, or an old message could
    // pass for this run's.
    fs::remove_all(Data());
    fs::remove(scratch_ / "run.log");
    fs::create_directories(Data());
    // A player with points enough for the first achievement.
    PlayerData save = save_file::InMemory();
    // Pressing the achievements button then has something new to unlock, so the service has cause
    // to write its file; the full disk and the file left untouched both depend on that.
    save.total_point = 60;
    const std::vector<uint8_t> bytes = EncodePlayerData(save);
    std::ofstream(Data() / "playerInfo.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    WriteStore(c.text);
    if (c.prepare) c.prepare();
    // The mode comes after the writing, since a file of mode 0000 could not be opened again by an
    // ordinary user. The folders are opened to everyone so that a run under another user can still
    // work in them.
    ASSERT_EQ(::chmod(store.c_str(), c.mode), 0);
    ::chmod(Data().c_str(), 0777);
    ::chmod(scratch_.c_str(), 0777);
    // The run ends by itself after 40 frames, about 0.67 seconds of game time at the fixed step.
    test_support::Ran r =
        Run({"--frames", "40", "--input", (scratch_ / "press.txt").string(), "--log", (scratch_ / "run.log").string()},
            c.in_child);
    ::chmod(store.c_str(), 0644);
    ASSERT_NE(r.exit_code, 125) << "cannot set up the run here";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Standard error carries the program's name before the message; the log is searched for the
    // message alone.
    EXPECT_NE(r.err.find("slinghoops: " + c.told), std::string::npos) << r.err;
    if (c.whole_log) {
      EXPECT_NE(test_support::ReadText(scratch_ / "run.log").find(c.told), std::string::npos);
    }
    if (c.prepare) {
      // An unlock was due in this run, so equal text shows that the write was held back, not
      // merely that none was needed.
      EXPECT_EQ(test_support::ReadText(store), c.text) << "the damaged file is not written over";
    }
  }
}

}  // namespace
}  // namespace services_test
