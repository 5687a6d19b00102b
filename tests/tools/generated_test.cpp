// The check that generated files stay generated finds a hand edit and a file no script
// makes, naming each, and leaves the files it checks as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

TEST(GeneratedFiles, TheCheckNamesWhatNoScriptMade) {
  const fs::path root = fs::path(SLINGHOOPS_TESTS_DIR).parent_path();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path copy = fs::temp_directory_path() / ("slinghoops-generated-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(root / "tools", copy / "tools", fs::copy_options::recursive);
  fs::copy(root / "assets", copy / "assets", fs::copy_options::recursive);
  struct Fault {
    fs::path file;
    const char* listed;
  };
  const Fault faults[] = {
      {"assets/texture/dot.svg", "Files assets/texture/dot.svg and regenerated assets/texture/dot.svg differ"},
      {"assets/materials/hand_made.json", "Only in assets/materials: hand_made.json"},
  };
  // Append mode serves both cases: it adds a line to the existing dot.svg and creates
  // hand_made.json. Each temporary stream closes at the end of its statement, so the text is on
  // file before the script runs.
  for (const Fault& f : faults) std::ofstream(copy / f.file, std::ios::app) << "<!-- by hand -->\n";
  // Read after the edit, so a check that regenerated the file in place would show up as a
  // difference below.
  const std::string edited = test_support::ReadText(copy / "assets/texture/dot.svg");

  std::string command =
      "bash " + (copy / "tools/check_generated.sh").string() + " > " + (copy / "out").string() + " 2>&1";
  int status = std::system(command.c_str());
  std::string out = test_support::ReadText(copy / "out");
  EXPECT_NE(status, 0) << out;
  // A script that broke for another reason would also exit non-zero, so both files must be named
  // in its output.
  for (const Fault& f : faults) EXPECT_NE(out.find(f.listed), std::string::npos) << out;
  EXPECT_EQ(test_support::ReadText(copy / "assets/texture/dot.svg"), edited) << "the check changed the tree";
  fs::remove_all(copy);
}

}  // namespace
