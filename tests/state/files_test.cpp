// The engine's whole-file helpers, as the save file uses them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files.h"
#include "save_support.h"

namespace {

using namespace save_test;
namespace fs = std::filesystem;

// Runs the whole-file helpers against a real directory, the one that services_ provides. Each test
// builds its paths with Path, puts files, directories or a pipe in place, calls the helpers and
// then checks both their answer and what is left on disk. Where DirEntries is compared with an
// exact list, the directory has to be empty when the test starts.
class FilesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return services_.dir() + "/" + name; }
  // Directory iteration has no defined order, so the names are sorted before a test compares them.
  // Names that begin with a dot are listed too.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(services_.dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  DataDirServices services_;  // only for its directory
};

TEST_F(FilesTest, ProbeTellsMissingFromPresent) {
  WriteFile(Path("file"), {1});
  fs::create_directory(Path("dir"));
  EXPECT_EQ(engine::ProbeFile(Path("file")), engine::FileState::kExists);
  EXPECT_EQ(engine::ProbeFile(Path("dir")), engine::FileState::kExists);
  EXPECT_EQ(engine::ProbeFile(Path("none")), engine::FileState::kMissing);
  // The system reports a path below a regular file with a different error (ENOTDIR) than an absent
  // name (ENOENT); both have to count as missing.
  EXPECT_EQ(engine::ProbeFile(Path("file/below")), engine::FileState::kMissing);
}

TEST_F(FilesTest, ReadAllBytesHonoursTheCap) {
  const Bytes bytes(1000, 7);
  WriteFile(Path("file"), bytes);
  Bytes out;
  std::string error;
  ASSERT_TRUE(engine::ReadAllBytes(Path("file"), 1000, out, error)) << error;
  EXPECT_EQ(out, bytes);
  // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999. Since out still holds
  // the bytes of the successful read, finding it empty afterwards shows that a refusal clears it.
  EXPECT_FALSE(engine::ReadAllBytes(Path("file"), 999, out, error));
  EXPECT_NE(error.find("1000 bytes"), std::string::npos) << error;
  EXPECT_TRUE(out.empty());
}

TEST_F(FilesTest, ReadAllBytesRefusesWhatIsNoFile) {
  fs::create_directory(Path("dir"));
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  for (std::string name : {"dir", "pipe", "none"}) {
    Bytes out;
    std::string error;
    EXPECT_FALSE(engine::ReadAllBytes(Path(name), 1 << 20, out, error)) << name;  // and the pipe does not block
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST_F(FilesTest, ReplaceCreatesAndReplacesWithoutLeavingATemporaryFile) {
  std::string error;
  ASSERT_TRUE(engine::ReplaceFileAtomically(Path("save"), Bytes{1, 2, 3}, error)) << error;
  EXPECT_EQ(ReadFile(Path("save")), (Bytes{1, 2, 3}));
  // A replacement made as a new file would get a mode of its own, so an unusual one is set to see
  // it carried over.
  ASSERT_EQ(::chmod(Path("save").c_str(), 0640), 0);
  ASSERT_TRUE(engine::ReplaceFileAtomically(Path("save"), Bytes{4}, error, engine::Durability::kNoFlush)) << error;
  EXPECT_EQ(ReadFile(Path("save")), (Bytes{4}));
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"save"});
  struct stat st;
  ASSERT_EQ(::stat(Path("save").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode of the file it replaced";
}

TEST_F(FilesTest, ReplaceIntoAPlaceThatCannotHoldFilesFails) {
  // Root may write anywhere, but nothing can be created below a regular file.
  WriteFile(Path("file"), {9});
  std::string error;
  EXPECT_FALSE(engine::ReplaceFileAtomically(Path("file/save"), Bytes{1}, error));
  EXPECT_NE(error.find("file/save"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(Path("file")), Bytes{9});
}

TEST_F(FilesTest, ReplaceOverADirectoryLeavesItAndCleansUp) {
  fs::create_directory(Path("save"));
  // The file inside shows that the directory survives with its contents, not merely its name.
  WriteFile(Path("save/inside"), {5});
  std::string error;
  EXPECT_FALSE(engine::ReplaceFileAtomically(Path("save"), Bytes{1}, error));
  EXPECT_EQ(ReadFile(Path("save/inside")), Bytes{5});
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"save"});
}

TEST_F(FilesTest, MoveNeverReplaces) {
  WriteFile(Path("a"), {1});
  WriteFile(Path("b"), {2});
  std::string error;
  // A plain POSIX rename would silently replace b, so the helper has to refuse an existing target.
  EXPECT_FALSE(engine::MoveFile(Path("a"), Path("b"), error));
  EXPECT_EQ(ReadFile(Path("b")), Bytes{2});
  ASSERT_TRUE(engine::MoveFile(Path("a"), Path("c"), error)) << error;
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ReadFile(Path("c")), Bytes{1});
}

TEST_F(FilesTest, WriteAllBytesTruncates) {
  std::string error;
  ASSERT_TRUE(engine::WriteAllBytes(Path("f"), Bytes(100, 1), error)) << error;
  // Without truncation, 99 of the first 100 bytes would remain behind the new one.
  ASSERT_TRUE(engine::WriteAllBytes(Path("f"), Bytes{3}, error)) << error;
  EXPECT_EQ(ReadFile(Path("f")), Bytes{3});
  EXPECT_FALSE(engine::WriteAllBytes(Path("f/g"), Bytes{3}, error));
}

}  // namespace
