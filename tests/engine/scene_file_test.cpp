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

// Reads the log as it stands at the call, so a test that loads several files in turn clears the
// log before each one. Otherwise a line left by an earlier load could satisfy the check for a
// later one.
std::vector<std::string> ErrorLines() { return test_support::ScratchEngineTest::LogLines("error:"); }

// A scene of the prefab p0, which holds p1, and so on down to p`depth - 1`.
std::vector<std::pair<std::string, std::string>> PrefabChain(int depth) {
  // Each pair is a path under the scratch folder without its ".json", then the contents, the same
  // shape as Case::files below, so the result can stand in the case table as it is. A depth of 2
  // gives three files: the scene, p0 with p1 as its child, and p1 with no children.
  std::vector<std::pair<std::string, std::string>> files{{"scenes/T", R"({"objects": [{"prefab": "prefabs/p0"}]})"}};
  for (int i = 0; i < depth; ++i) {
    // The last prefab gets no children, so the chain ends at a file that exists and the only thing
    // wrong with it is its length. For i = 0 and depth 2 this is , "children": [{"prefab":
    // "prefabs/p1"}] and for i = 1 it is empty.
    std::string inside =
        i + 1 < depth ? R"(, "children": [{"prefab": "prefabs/p)" + std::to_string(i + 1) + "\"}]" : "";
    // The raw string stops inside the name, so the closing quote is added by hand. The comma
    // before "children" travels with the inside text, which keeps the last file valid JSON:
    // {"name": "p1"}.
    files.push_back({"prefabs/p" + std::to_string(i), R"({"name": "p)" + std::to_string(i) + "\"" + inside + "}"});
  }
  return files;
}

// A scene of one object named "n" inside another, `depth` deep.
std::string Nested(int depth) {
  // Built with loops and not by recursion, so a depth of 20000 costs this helper no stack. Depth 2
  // gives {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  // One "]}" for each object opened above, and the return adds the pair for the scene itself. The
  // brackets must balance, or the file would be refused as truncated JSON and the nesting limit
  // would go untested.
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// Asks the loaders directly, without starting an engine or playing a scene, so a failure here
// points at the content of a file and not at what its behaviours do.
TEST_F(EngineTest, EveryFileOfTheGamesContentLoads) {
  engine::Resources resources(SLINGHOOPS_ASSETS);
  int files = 0;
  // The stem drops the folder and the extension, because SceneFile is given a bare name. The
  // iterator does not descend into subfolders, so an entry lying deeper would not be checked.
  for (const auto& e : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / "scenes")) {
    EXPECT_NE(resources.SceneFile(e.path().stem().string()), nullptr) << e.path();
    ++files;
  }
  for (const char* folder : {"prefabs", "materials"})
    for (const auto& e : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / folder)) {
      // Unlike scenes, prefabs and materials are asked for by folder and name, as scene files
      // write them: "prefabs/p0", not "p0".
      std::string path = std::string(folder) + "/" + e.path().stem().string();
      // The std::string makes this a comparison of text; two plain char pointers would be compared
      // by address.
      EXPECT_NE(folder == std::string("prefabs") ? resources.Prefab(path) : resources.MaterialFile(path), nullptr)
          << path;
      ++files;
    }
  // Guards the loops above: over folders that were empty or nearly so they would pass having
  // checked next to nothing. The count covers all three folders together.
  EXPECT_GT(files, 90);
  // Catches a load that returned something and yet logged an error. Comparing the whole list, not
  // just its size, prints the offending lines on failure.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

// Each case runs the same course: write its files into an emptied scratch folder, start a new
// engine on scene "T", then expect a refusal, a log line that holds the expected words, and no
// scene.
TEST_F(EngineTest, ABrokenFileFailsNamingTheFileTheObjectAndTheKey) {
  struct Case {
    const char* name;
    // Every case needs an entry "scenes/T", since that is the scene started; prefabs and materials
    // are added only where the scene refers to them.
    std::vector<std::pair<std::string, std::string>> files;  // scratch path, contents
    // Matched as a piece of a line, so a case may quote only the part it cares about. Where the
    // file's name is included, it also proves which file is blamed: a bad radius in a prefab must
    // name big.json, not the T.json that uses it.
    std::string problem;                                     // in the error line, after the file's name
  };
  // The values sit beyond what the messages allow: nine corners against 8, prefabs 40 deep against
  // 32. 3e38 still fits a float, so only a range check can stop it. The polygons fail by their
  // turns: (0,0), (1,1), (2,2) never turns at all, while (0,0), (1,0.001), (2,0), (1,1) turns
  // right by a hair at its second corner and left at the third, so it is hollow there.
  const Case cases[] = {
      {"a position as a string",
       {{"scenes/T", R"({"objects": [{"name": "a", "position": "1, 2"}]})"}},
       "T.json: objects[0] 'a': key 'position': expected a list of numbers, found a string"},
      {"a radius as a string",
       {{"scenes/T", R"({"objects": [{"name": "b", "colliders": [{"shape": "circle", "radius": "big"}]}]})"}},
       "T.json: objects[0] 'b': colliders[0]: key 'radius': expected a number, found a string"},
      {"a behaviour as a number",
       {{"scenes/T", R"({"objects": [{"name": "c", "behaviours": [7]}]})"}},
       "T.json: objects[0] 'c': behaviours[0]: expected an object, found a number"},
      {"objects as an object",
       {{"scenes/T", R"({"objects": {}})"}},
       "T.json: key 'objects': expected a list, found an object"},
      {"a misspelt key",
       {{"scenes/T", R"({"objects": [{"name": "d", "positon": [1, 2]}]})"}},
       "T.json: objects[0] 'd': unknown key 'positon'"},
      {"an unknown shape",
       {{"scenes/T", R"({"objects": [{"name": "e", "colliders": [{"shape": "triangle"}]}]})"}},
       "colliders[0]: key 'shape': unknown shape 'triangle' (known: box, circle, polygon)"},
      {"a flat box",
       {{"scenes/T", R"({"objects": [{"name": "f", "colliders": [{"size": [1, 0]}]}]})"}},
       "key 'size': expected [x, y], each above 0 and at most 10000"},
      {"a polygon of nine corners",
       {{"scenes/T",
         R"({"objects": [{"name": "g", "colliders": [{"shape": "polygon", "points": [[0,0],[1,0],[2,1],[2,2],[1,3],[0,3],[-1,2],[-1,1],[-0.5,0.5]]}]}]})"}},
       "key 'points': a polygon has 3 to 8 corners"},
      {"a child's wrong type",
       {{"scenes/T", R"({"objects": [{"name": "h", "children": [{"name": "k", "text": {"font_size": "40"}}]}]})"}},
       "objects[0] 'h': children[0] 'k': text: key 'font_size': expected a whole number, found a string"},
      {"an unknown camera key",
       {{"scenes/T", R"({"camera": {"zoom": 2}, "objects": []})"}},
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
      {"a missing prefab",
       {{"scenes/T", R"({"objects": [{"name": "m", "prefab": "prefabs/none"}]})"}},
       "T.json: objects[0] 'm': key 'prefab': no prefab 'prefabs/none'"},
      {"a material of the wrong type",
       {{"scenes/T", R"({"objects": [{"name": "n", "colliders": [{"material": "materials/soft"}]}]})"},
        {"materials/soft", R"({"friction": "high", "bounce": 1})"}},
       "soft.json: key 'friction': expected a number, found a string"},
      {"a truncated file", {{"scenes/T", R"({"objects": [{"name": "a", "position": [1, )"}}, "T.json: [json.exception"},
      // Numbers out of all proportion, which Box2D or the renderer would not survive.
      {"a prefab's radius of 3e38",
       {{"scenes/T", R"({"objects": [{"prefab": "prefabs/big"}]})"},
        {"prefabs/big", R"({"name": "big", "colliders": [{"shape": "circle", "radius": 3e38}]})"}},
       "big.json: object 'big': colliders[0]: key 'radius': expected a number above 0 and at most 10000"},
      {"a prefab's scale of 3e38",
       {{"scenes/T", R"({"objects": [{"prefab": "prefabs/big"}]})"},
        {"prefabs/big", R"({"name": "big", "scale": 3e38})"}},
       "big.json: object 'big': key 'scale': expected [x, y] or [x, y, z] (or one number), each from -1000 to 1000"},
      {"a mass of 1e-38",
       {{"scenes/T", R"({"objects": [{"name": "p", "body": {"mass": 1e-38}}]})"}},
       "objects[0] 'p': body: key 'mass': expected a number from 0.001 to 1000000"},
      {"a gravity of -3e38",
       {{"scenes/T", R"({"physics": {"gravity": [0, -3e38]}, "objects": []})"}},
       "T.json: physics: key 'gravity': expected [x, y], each from -1000 to 1000"},
      {"a polygon of collinear corners",
       {{"scenes/T",
         R"({"objects": [{"name": "q", "colliders": [{"shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]]}]}]})"}},
       "objects[0] 'q': colliders[0]: key 'points': a polygon is convex, each point a corner of its outline"},
      {"a polygon of one point thrice",
       {{"scenes/T",
         R"({"objects": [{"name": "q", "colliders": [{"shape": "polygon", "points": [[1, 1], [1, 1], [1, 1]]}]}]})"}},
       "key 'points': two corners at one place"},
      {"a polygon hollowed in",
       {{"scenes/T",
         R"({"objects": [{"name": "q", "colliders": [{"shape": "polygon", "points": [[0, 0], [2, 0], [1, 0.5], [1, 2]]}]}]})"}},
       "key 'points': a polygon is convex"},
      {"a polygon with a corner barely off a side",
       {{"scenes/T",
         R"({"objects": [{"name": "q", "colliders": [{"shape": "polygon", "points": [[0, 0], [1, 0.001], [2, 0], [1, 1]]}]}]})"}},
       "key 'points': a polygon is convex"},
      {"a polygon's corner out of reach",
       {{"scenes/T",
         R"({"objects": [{"name": "q", "colliders": [{"shape": "polygon", "points": [[0, 0], [1e30, 0], [0, 1]]}]}]})"}},
       "key 'points': expected a list of [x, y], each from -10000 to 10000"},
      {"children 20000 deep",
       {{"scenes/T", Nested(20000)}},
       "children[0] 'n': key 'children': objects nested more than 32 deep"},
      {"prefabs 40 deep", PrefabChain(40), "key 'prefab': prefabs nested more than 32 deep"},
      // Every other number has its bounds too.
      {"a position far away",
       {{"scenes/T", R"({"objects": [{"name": "r", "position": [0, 1e6]}]})"}},
       "key 'position': expected [x, y] or [x, y, z] (or one number), each from -10000 to 10000"},
      {"a rotation of a billion turns",
       {{"scenes/T", R"({"objects": [{"name": "r", "rotation": 3.6e11}]})"}},
       "key 'rotation': expected a number from -3600 to 3600"},
      {"an offset far away",
       {{"scenes/T", R"({"objects": [{"name": "r", "colliders": [{"size": [1, 1], "offset": [2e4, 0]}]}]})"}},
       "key 'offset': expected [x, y], each from -10000 to 10000"},
      {"a huge box",
       {{"scenes/T", R"({"objects": [{"name": "r", "colliders": [{"size": [1, 3e38]}]}]})"}},
       "key 'size': expected [x, y], each above 0 and at most 10000"},
      {"a camera that shows nothing",
       {{"scenes/T", R"({"camera": {"size": 0}, "objects": []})"}},
       "camera: key 'size': expected a number above 0 and at most 10000"},
      {"a camera far away",
       {{"scenes/T", R"({"camera": {"position": [1e9, 0, -10]}, "objects": []})"}},
       "camera: key 'position': expected [x, y] or [x, y, z], each from -10000 to 10000"},
      {"a body that falls up a thousand times",
       {{"scenes/T", R"({"objects": [{"name": "r", "body": {"gravity_scale": -1e5}}]})"}},
       "body: key 'gravity_scale': expected a number from -100 to 100"},
      {"a body sped up by its damping",
       {{"scenes/T", R"({"objects": [{"name": "r", "body": {"linear_damping": -1}}]})"}},
       "body: key 'linear_damping': expected a number from 0 to 100"},
      {"a spin damped past reason",
       {{"scenes/T", R"({"objects": [{"name": "r", "body": {"angular_damping": 1e9}}]})"}},
       "body: key 'angular_damping': expected a number from 0 to 100"},
      {"a sound louder than full",
       {{"scenes/T", R"({"objects": [{"name": "r", "audio": [{"volume": 2}]}]})"}},
       "audio[0]: key 'volume': expected a number from 0 to 1"},
      {"a font of size 0",
       {{"scenes/T", R"({"objects": [{"name": "r", "text": {"font_size": 0}}]})"}},
       "text: key 'font_size': expected a whole number from 1 to 1000"},
      {"characters of no size",
       {{"scenes/T", R"({"objects": [{"name": "r", "text": {"character_size": 0}}]})"}},
       "text: key 'character_size': expected a number above 0 and at most 100"},
      {"a wrap of -1e20",
       {{"scenes/T", R"({"objects": [{"name": "r", "text": {"wrap": -1e20}}]})"}},
       "text: key 'wrap': expected a number from 0 to 10000"},
      {"a text drawn in order two billion",
       {{"scenes/T", R"({"objects": [{"name": "r", "text": {"order": 2000000000}}]})"}},
       "text: key 'order': expected a whole number from -1000000 to 1000000"},
      {"a sprite drawn in order minus two billion",
       {{"scenes/T", R"({"objects": [{"name": "r", "sprite": {"path": "texture/red_square", "order": -2000000000}}]})"}},
       "sprite: key 'order': expected a whole number from -1000000 to 1000000"},
      {"a rectangle a million wide",
       {{"scenes/T", R"({"objects": [{"name": "r", "ui": {"size_delta": [1e6, 1]}}]})"}},
       "ui: key 'size_delta': expected [x, y], each from -10000 to 10000"},
      {"a gap of 1e30",
       {{"scenes/T", R"({"objects": [{"name": "r", "ui": {"spacing": 1e30}}]})"}},
       "ui: key 'spacing': expected a number from -10000 to 10000"},
      {"padding of 1e30",
       {{"scenes/T", R"({"objects": [{"name": "r", "ui": {"padding": [0, 1e30]}}]})"}},
       "ui: key 'padding': expected [x, y], each from -10000 to 10000"},
      {"an indent of -1e30",
       {{"scenes/T", R"({"objects": [{"name": "r", "ui": {"indent": -1e30}}]})"}},
       "ui: key 'indent': expected a number from -10000 to 10000"},
      {"a friction of 1e30",
       {{"scenes/T", R"({"objects": [{"name": "n", "colliders": [{"material": "materials/rough"}]}]})"},
        {"materials/rough", R"({"friction": 1e30})"}},
       "rough.json: key 'friction': expected a number from 0 to 10"},
      {"a bounce that gains a hundredfold",
       {{"scenes/T", R"({"objects": [{"name": "n", "colliders": [{"material": "materials/rough"}]}]})"},
        {"materials/rough", R"({"bounciness": 100})"}},
       "rough.json: key 'bounciness': expected a number from 0 to 2"},
  };
  for (const Case& c : cases) {
    // All cases fail on the same few lines below, so the trace is what tells which one it was.
    SCOPED_TRACE(c.name);
    // Removes the scratch folder itself along with the last case's files, so no scene, prefab or
    // material of an earlier case can be picked up by this one.
    fs::remove_all(scratch_);
    // Must come before the writing: an ofstream does not create folders, and would drop the text
    // without a word.
    for (const char* folder : {"scenes", "prefabs", "materials"}) fs::create_directories(scratch_ / folder);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the engine reads it.
    for (const auto& [path, text] : c.files) std::ofstream(scratch_ / (path + ".json")) << text;
    // Cleared before the engine is made, so the lines gathered below belong to this case alone.
    engine::log().Clear();
    engine::Engine& e = Make();
    EXPECT_FALSE(e.StartWith("T"));
    std::vector<std::string> errors = ErrorLines();
    bool named = false;
    // One matching line is enough; a refusal may log others around it, such as one for the scene
    // as a whole.
    for (const std::string& line : errors) named = named || line.find(c.problem) != std::string::npos;
    // Prints every error that was logged, which shows at once whether the wording changed or
    // nothing was reported.
    EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    // A refused start must not leave a half-built scene behind.
    EXPECT_EQ(e.scene(), nullptr);
  }
}

// Scene files the fuzzer (or a report) found troublesome once: each is refused with a line
// naming it, or loads and plays.
TEST_F(EngineTest, EveryKeptTroublesomeSceneIsRefusedOrPlays) {
  const fs::path dir = fs::path(SLINGHOOPS_TESTS_DIR) / "../fuzz/regressions/scene_reader";
  // Without this, a missing folder would surface as an exception from the iterator instead of a
  // failure that shows the path.
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    // Whatever a kept file is called, it takes the place of the last one as T.json, which is why
    // the check at the end looks for that name.
    fs::copy_file(entry.path(), scratch_ / "scenes" / "T.json", fs::copy_options::overwrite_existing);
    engine::log().Clear();
    engine::Engine& e = Make();
    // A file that loads has only to survive three frames. Its log is not examined, as the checks
    // below are for refused files.
    if (e.StartWith("T")) {
      e.Run(3);
      continue;
    }
    std::vector<std::string> errors = ErrorLines();
    // Has to be an ASSERT: front() on an empty list is undefined. It also means that a refusal
    // without any error line ends the test there, leaving the remaining files unchecked.
    ASSERT_FALSE(errors.empty());
    // Stricter than the table test, where any line may match: here the first error must already
    // name the file.
    EXPECT_NE(errors.front().find("T.json: "), std::string::npos) << errors.front();
  }
}

// A later load that fails leaves the scene in play as it was.
TEST_F(EngineTest, ALoadOfABrokenSceneLeavesTheCurrentOne) {
  // The position is not zero, so finding it unchanged later shows that the object kept its state.
  // Nothing in the scene moves it: it has neither a body nor behaviours.
  WriteScene("Good", R"({"objects": [{"name": "keeper", "position": [1, 2, 0]}]})");
  WriteScene("Bad", R"({"objects": [{"name": "x", "scale": "big"}]})");
  engine::Engine& e = Make();
  ASSERT_TRUE(e.StartWith("Good"));
  // The outcome is read from this handle only after frames have run, so the handle has to stay
  // valid once the load has failed.
  engine::SceneLoad* load = e.LoadSceneAsync("Bad");
  e.Run(5);
  EXPECT_TRUE(load->failed());
  // A failed load does not count as done. Code that waits on isDone() alone would not notice the
  // failure, so it has to look at failed() too.
  EXPECT_FALSE(load->isDone());
  // Stops the test here if the scene is gone, as the next lines dereference it.
  ASSERT_NE(e.scene(), nullptr);
  EXPECT_EQ(e.scene()->name(), "Good");
  ASSERT_NE(Find("keeper"), nullptr);
  // Exact comparison is fine, since 1, 2 and 0 are held exactly in a float.
  EXPECT_EQ(Find("keeper")->position(), (engine::Vec3{1, 2, 0}));
  // The message names the scene as it was asked for, so the log tells which load failed although
  // another scene is still in play.
  EXPECT_TRUE(Logged("error: scene 'Bad' does not load"));
}

}  // namespace
