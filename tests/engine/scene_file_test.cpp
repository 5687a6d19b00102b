// Scene, prefab and material files are checked as they load: the game's own all pass,
// and a broken file fails with a line naming the file, the object and the key, never a
// throw, a crash or a silent default.
#include <filesystem>
#include <fstream>

#include "engine/resources.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;
namespace fs = std::filesystem;

std::vector<std::string> ErrorLines() { return test_support::ScratchEngineTest::LogLines("error:"); }

TEST_F(EngineTest, EveryFileOfTheGamesContentLoads) {
  engine::Resources resources(SLINGHOOPS_ASSETS);
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / "scenes")) {
    EXPECT_NE(resources.SceneFile(e.path().stem().string()), nullptr) << e.path();
    ++files;
  }
  for (const char* folder : {"prefabs", "materials"})
    for (const auto& e : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / folder)) {
      std::string path = std::string(folder) + "/" + e.path().stem().string();
      EXPECT_NE(folder == std::string("prefabs") ? resources.Prefab(path) : resources.MaterialFile(path), nullptr)
          << path;
      ++files;
    }
  EXPECT_GT(files, 90);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(EngineTest, ABrokenFileFailsNamingTheFileTheObjectAndTheKey) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // scratch path, contents
    std::string problem;  // in the error line, after the file's name
  };
  const Case cases[] = {
      {"a position as a string", {{"scenes/T", R"({"objects": [{"name": "a", "position": "1, 2"}]})"}},
       "T.json: objects[0] 'a': key 'position': expected a list of numbers, found a string"},
      {"a radius as a string",
       {{"scenes/T", R"({"objects": [{"name": "b", "colliders": [{"shape": "circle", "radius": "big"}]}]})"}},
       "T.json: objects[0] 'b': colliders[0]: key 'radius': expected a number, found a string"},
      {"a behaviour as a number", {{"scenes/T", R"({"objects": [{"name": "c", "behaviours": [7]}]})"}},
       "T.json: objects[0] 'c': behaviours[0]: expected an object, found a number"},
      {"objects as an object", {{"scenes/T", R"({"objects": {}})"}},
       "T.json: key 'objects': expected a list, found an object"},
      {"a misspelt key", {{"scenes/T", R"({"objects": [{"name": "d", "positon": [1, 2]}]})"}},
       "T.json: objects[0] 'd': unknown key 'positon'"},
      {"an unknown shape",
       {{"scenes/T", R"({"objects": [{"name": "e", "colliders": [{"shape": "triangle"}]}]})"}},
       "colliders[0]: key 'shape': unknown shape 'triangle' (known: box, circle, polygon)"},
      {"a flat box", {{"scenes/T", R"({"objects": [{"name": "f", "colliders": [{"size": [1, 0]}]}]})"}},
       "key 'size': a box needs a width and a height above 0"},
      {"a polygon of nine corners",
       {{"scenes/T",
         R"({"objects": [{"name": "g", "colliders": [{"shape": "polygon", "points": [[0,0],[1,0],[2,1],[2,2],[1,3],[0,3],[-1,2],[-1,1],[-0.5,0.5]]}]}]})"}},
       "key 'points': a polygon has 3 to 8 corners"},
      {"a child's wrong type",
       {{"scenes/T", R"({"objects": [{"name": "h", "children": [{"name": "k", "text": {"font_size": "40"}}]}]})"}},
       "objects[0] 'h': children[0] 'k': text: key 'font_size': expected a whole number, found a string"},
      {"an unknown camera key", {{"scenes/T", R"({"camera": {"zoom": 2}, "objects": []})"}},
       "T.json: camera: unknown key 'zoom'"},
      {"a prefab that names itself",
       {{"scenes/T", R"({"objects": [{"prefab": "prefabs/loop"}]})"},
        {"prefabs/loop", R"({"name": "loop", "children": [{"prefab": "prefabs/loop"}]})"}},
       "loop.json: object 'loop': children[0]: key 'prefab': the prefab 'prefabs/loop' contains itself "
       "(prefabs/loop > prefabs/loop)"},
      {"two prefabs in a ring",
       {{"scenes/T", R"({"objects": [{"prefab": "prefabs/one"}]})"},
        {"prefabs/one", R"({"name": "one", "prefab": "prefabs/two"})"},
        {"prefabs/two", R"({"name": "two", "children": [{"prefab": "prefabs/one"}]})"}},
       "the prefab 'prefabs/one' contains itself (prefabs/one > prefabs/two > prefabs/one)"},
      {"a missing prefab", {{"scenes/T", R"({"objects": [{"name": "m", "prefab": "prefabs/none"}]})"}},
       "T.json: objects[0] 'm': key 'prefab': no prefab 'prefabs/none'"},
      {"a material of the wrong type",
       {{"scenes/T", R"({"objects": [{"name": "n", "colliders": [{"material": "materials/soft"}]}]})"},
        {"materials/soft", R"({"friction": "high", "bounce": 1})"}},
       "soft.json: key 'friction': expected a number, found a string"},
      {"a truncated file", {{"scenes/T", R"({"objects": [{"name": "a", "position": [1, )"}}, "T.json: [json.exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(scratch_);
    for (const char* folder : {"scenes", "prefabs", "materials"}) fs::create_directories(scratch_ / folder);
    for (const auto& [path, text] : c.files) std::ofstream(scratch_ / (path + ".json")) << text;
    engine::log().Clear();
    engine::Engine& e = Make();
    EXPECT_FALSE(e.StartWith("T"));
    std::vector<std::string> errors = ErrorLines();
    bool named = false;
    for (const std::string& line : errors) named = named || line.find(c.problem) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    EXPECT_EQ(e.scene(), nullptr);
  }
}

// A later load that fails leaves the scene in play as it was.
TEST_F(EngineTest, ALoadOfABrokenSceneLeavesTheCurrentOne) {
  WriteScene("Good", R"({"objects": [{"name": "keeper", "position": [1, 2, 0]}]})");
  WriteScene("Bad", R"({"objects": [{"name": "x", "scale": "big"}]})");
  engine::Engine& e = Make();
  ASSERT_TRUE(e.StartWith("Good"));
  engine::SceneLoad* load = e.LoadSceneAsync("Bad");
  e.Run(5);
  EXPECT_TRUE(load->failed());
  EXPECT_FALSE(load->isDone());
  ASSERT_NE(e.scene(), nullptr);
  EXPECT_EQ(e.scene()->name(), "Good");
  ASSERT_NE(Find("keeper"), nullptr);
  EXPECT_EQ(Find("keeper")->position(), (engine::Vec3{1, 2, 0}));
  EXPECT_TRUE(Logged("error: scene 'Bad' does not load"));
}

}  // namespace
