#pragma once
// Runs of the real binary over a scratch folder of the test's own: its data and cache
// folders, and the files a run is given or writes.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "state/player_data.h"
#include "support/run_binary.h"
#include "support/scratch_engine.h"

namespace app_test {

// The save file's record; fails the test when it does not read.
inline PlayerData Decoded(const std::filesystem::path& file) {
  PlayerData d;
  nrbf::Error error;
  std::string bytes = test_support::ReadText(file);
  EXPECT_TRUE(DecodePlayerData({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, d, error))
      << file << ": " << error.Message();
  return d;
}

// Waits until the log holds `line`, at most ten seconds.
inline bool WaitForLine(const std::filesystem::path& log, const std::string& line) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (test_support::ReadText(log).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class AppTest : public test_support::ScratchEngineTest {
 protected:
  std::filesystem::path Data() const { return scratch_ / "data"; }
  std::filesystem::path Save() const { return Data() / "playerInfo.dat"; }
  // A headless run of a fixed frame time over the scratch folders, then `more`.
  std::vector<std::string> Headless(std::vector<std::string> more) const {
    std::vector<std::string> args{"--headless",    "--fixed-dt",  "0.0166667",
                                  "--lang",        "en",          "--data-dir",
                                  Data().string(), "--cache-dir", (scratch_ / "cache").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  test_support::Ran Run(const std::vector<std::string>& args, const std::function<bool()>& in_child = {}) {
    return test_support::RunBinary(args, scratch_, in_child);
  }
  static std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
  }
};

}  // namespace app_test
