#pragma once
// The game's own binary, run by a test as a player runs it, and the files it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// Runs the binary with these arguments (its error output dropped); expects it to succeed.
inline std::string RunGame(const std::string& args) {
  std::string cmd = std::string(SLINGHOOPS_BINARY) + " " + args + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return cmd;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace test_support
