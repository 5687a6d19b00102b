// The art's cost is set by its size: the rasteriser parses every element and sweeps each
// over every row of the picture it makes, so each family of sprites has a budget of drawn
// elements (and of bytes) sized for how big the game shows it. A sprite past its budget
// fails here: simplify it in its generator (merge marks of one style into one path, drop
// detail finer than a screen pixel) or, if it really is drawn bigger, raise the budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Budget {
  const char* family;  // the sprite's name without its number; "" for the rest
  int elements;
  size_t bytes;
  const char* shown;  // how big the game draws it, for whoever raises a budget
};

// First match wins.
const Budget kBudgets[] = {
    {"ball", 40, 40 << 10, "60 to 130 px across"},
    {"playfield", 160, 100 << 10, "the whole screen"},
    {"floor", 60, 48 << 10, "the width of the screen, 70 px high"},
    {"canestro", 80, 16 << 10, "130 x 170 px"},
    {"muro_wall", 160, 48 << 10, "30 x 600 px"},
    {"", 80, 32 << 10, "buttons, icons and panels, up to 700 px"},
};

const Budget& BudgetOf(const std::string& name) {
  std::string family = std::regex_replace(name, std::regex("[0-9]+$"), "");
  for (const Budget& b : kBudgets)
    if (family == b.family || !*b.family) return b;
  return kBudgets[std::size(kBudgets) - 1];
}

int DrawnElements(const std::string& svg) {
  static const std::regex tag("<(path|circle|ellipse|rect|polygon|polyline|line)[\\s/>]");
  return static_cast<int>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), tag), std::sregex_iterator()));
}

TEST(ArtBudget, EverySpriteStaysWithinTheBudgetOfItsFamily) {
  int checked = 0;
  for (const auto& f : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / "texture")) {
    if (f.path().extension() != ".svg") continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = f.path().stem().string();
    const Budget& b = BudgetOf(name);
    EXPECT_LE(DrawnElements(svg), b.elements) << name << " (drawn " << b.shown << ")";
    EXPECT_LE(svg.size(), b.bytes) << name << " (drawn " << b.shown << ")";
    ++checked;
  }
  EXPECT_GT(checked, 100);  // the art is there to be checked
}

TEST(ArtBudget, TheCountSeesEveryKindOfDrawnElement) {
  EXPECT_EQ(DrawnElements(R"(<svg><defs><linearGradient id="a"><stop offset="0"/></linearGradient></defs>)"
                          R"(<g><path d="M0 0"/><circle r="1"/><ellipse rx="1"/><rect/><polygon points=""/>)"
                          R"(<polyline points=""/><line x1="0"/></g></svg>)"),
            7);
  EXPECT_EQ(BudgetOf("ball55").elements, 40);
  EXPECT_EQ(BudgetOf("ball_border").elements, 80);  // not a numbered ball
  EXPECT_EQ(BudgetOf("floor11").elements, 60);
}

}  // namespace
