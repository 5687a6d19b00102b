#pragma once
// Files the tests read from tests/fixtures/. A missing one fails the test that asked for
// it, naming the file, instead of surfacing later as an empty or unparsable input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

// The path of tests/fixtures/<name>; a test failure when there is no such file.
inline std::string Fixture(const std::string& name) {
  std::string path = std::string(SLINGHOOPS_TESTS_DIR) + "/fixtures/" + name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) ADD_FAILURE() << "missing test fixture " << path;
  return path;
}

}  // namespace test_support
