// The cloud save through the server: versions, a conflict between two devices, the
// backups, and the game's own check of what is uploaded.
#include "server_fixture.h"

namespace server_test {
namespace {

class CloudSaveTest : public ServerTest {
 protected:
  // A second device of the same account.
  Device Linked(Device& first) {
    Device second = NewDevice();
    std::string code = first.Call("POST", "/v1/account/link-code").Json()["code"];
    json j = second.Call("POST", "/v1/accounts/link", json{{"code", code}}.dump()).Json();
    second.credentials = j["account_id"].get<std::string>() + ":" + j["secret"].get<std::string>();
    second.account = j["account_id"];
    return second;
  }
};

TEST_P(CloudSaveTest, TwoDevicesSavedApartTheOneFurtherOnWinsAndNothingIsLost) {
  StartServer();
  Device phone = NewDevice();
  phone.SignIn();
  Device tablet = Linked(phone);
  EXPECT_EQ(phone.Call("GET", "/v1/save").status, 404);

  Reply first = phone.UploadSave(SaveWith(100), 0);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.Json()["outcome"], "stored");
  EXPECT_EQ(first.Json()["version"], 1);
  EXPECT_EQ(phone.UploadSave(SaveWith(150), 1).Json()["version"], 2);

  // The tablet saved from version 1 meanwhile, further on: it wins, the phone's is kept.
  Reply won = tablet.UploadSave(SaveWith(500), 1);
  EXPECT_EQ(won.Json()["outcome"], "conflict_won");
  EXPECT_EQ(won.Json()["version"], 3);
  // The phone, still on version 2, saves less: the server's stays, the phone's is kept.
  Reply lost = phone.UploadSave(SaveWith(160), 2);
  EXPECT_EQ(lost.Json()["outcome"], "conflict_lost");
  EXPECT_EQ(lost.Json()["version"], 3);
  EXPECT_EQ(lost.Json()["total_points"], 500);

  Reply now = phone.Call("GET", "/v1/save");
  EXPECT_EQ(now.Header("X-Save-Version"), "3");
  EXPECT_EQ(std::vector<uint8_t>(now.body.begin(), now.body.end()), SaveWith(500));

  json backups = phone.Call("GET", "/v1/save/backups").Json()["backups"];
  ASSERT_EQ(backups.size(), 2u) << backups;
  std::vector<int64_t> points;
  for (const json& b : backups) points.push_back(b["total_points"]);
  EXPECT_THAT(points, ::testing::UnorderedElementsAre(150, 160));

  // Restored: the backup is current again, the save it replaced a backup.
  std::string id150 = backups[0]["total_points"] == 150 ? backups[0]["id"] : backups[1]["id"];
  Reply backup = tablet.Call("GET", "/v1/save/backups/" + id150);
  EXPECT_EQ(std::vector<uint8_t>(backup.body.begin(), backup.body.end()), SaveWith(150));
  Reply restored = tablet.Call("POST", "/v1/save/backups/" + id150 + "/restore");
  EXPECT_EQ(restored.Json()["version"], 4) << restored.body;
  now = phone.Call("GET", "/v1/save");
  EXPECT_EQ(std::vector<uint8_t>(now.body.begin(), now.body.end()), SaveWith(150));
  EXPECT_EQ(phone.Call("GET", "/v1/save/backups").Json()["backups"].size(), 2u);

  // Every upload is still there.
  EXPECT_EQ(Stored("SELECT COUNT(*) FROM save_uploads").at(0).Int(0), 4);
  // Another account sees none of it.
  Device stranger = NewDevice();
  stranger.SignIn();
  EXPECT_EQ(stranger.Call("GET", "/v1/save/backups/" + id150).status, 404);
  EXPECT_EQ(stranger.Call("POST", "/v1/save/backups/" + id150 + "/restore").status, 404);
}

TEST_P(CloudSaveTest, OnlyASaveTheGameWouldTakeAsItIsKept) {
  StartServer();
  Device phone = NewDevice();
  phone.SignIn();
  std::vector<uint8_t> good = SaveWith(10);
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() / 3] ^= 0xFF;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut in half", cut},
      {"a byte flipped", flipped},
      {"not a save", {'h', 'e', 'l', 'l', 'o'}},
      {"a balance below zero", SaveWith(10, -5)},
  };
  for (const Case& c : cases) {
    Reply r = phone.UploadSave(c.bytes, 0);
    // A flipped byte may still read as a save the game takes whole: then it is stored.
    if (std::string(c.what) == "a byte flipped" && r.status == 200) continue;
    EXPECT_EQ(r.status, 422) << c.what << ": " << r.body;
    EXPECT_EQ(r.Json()["error"]["code"], "invalid_save") << c.what;
  }
  EXPECT_EQ(phone.UploadSave(good, 0).status, 200);
  EXPECT_EQ(phone.Call("PUT", "/v1/save", "x", {{"X-Base-Version", "one"}}, "application/octet-stream").status, 400);
  EXPECT_EQ(phone.Call("PUT", "/v1/save", std::string(65 * 1024, 'x'), {{"X-Base-Version", "1"}},
                       "application/octet-stream")
                .status,
            413);
}

TEST_P(CloudSaveTest, ACloudSaveUnlocksWhatItShows) {
  StartServer();
  Device phone = NewDevice();
  phone.SignIn();
  PlayerData d;
  DecodePlayerData(SaveWith(0), d, *std::make_unique<nrbf::Error>());
  d.share = 10;
  for (int level = 0; level < 5; ++level) d.upgrades_state.at(3, level) = 1;  // the wall at its top level
  ASSERT_EQ(phone.UploadSave(EncodePlayerData(d), 0).status, 200);
  std::vector<int> unlocked;
  const json achievements = phone.Call("GET", "/v1/achievements").Json();
  for (const json& a : achievements["achievements"]) {
    unlocked.push_back(a["index"]);
    EXPECT_EQ(a["source"], "save");
  }
  // Shares and the wall; no points (only verified games count those).
  EXPECT_THAT(unlocked, ::testing::ElementsAre(17, 20));
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudSaveTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
