// The game's binary reaches none of the C library's maths functions that round their own
// way: what the game and its physics compute with is musl's (engine/math.h), the same in
// the page, so a std::sin or a Box2D of the system's creeping back shows here.
#include <gmock/gmock.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(MathsLinkTest, TheBinaryCallsNoneOfTheCLibrarysInexactMathsFunctions) {
  FILE* nm = popen((std::string("nm -D --undefined-only '") + SLINGHOOPS_BINARY + "'").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::string listing;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, nm)) > 0;) listing.append(buf, n);
  ASSERT_EQ(pclose(nm), 0);
  ASSERT_THAT(listing, testing::HasSubstr("SDL_Init"));  // the listing is the binary's
  std::set<std::string> inexact;
  for (const char* f : {"sin", "cos",  "tan",   "sincos", "asin", "acos",  "atan",  "atan2", "sinh",  "cosh", "tanh",
                        "exp", "exp2", "expm1", "log",    "log2", "log10", "log1p", "pow",   "hypot", "cbrt"}) {
    inexact.insert(f);
    inexact.insert(std::string(f) + "f");
  }
  std::istringstream lines(listing);
  std::vector<std::string> called;
  for (std::string kind, name; lines >> kind >> name;) {
    const std::string bare = name.substr(0, name.find('@'));
    if (inexact.count(bare)) called.push_back(name);
  }
  EXPECT_THAT(called, testing::IsEmpty());
}

}  // namespace
