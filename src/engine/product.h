#pragma once
// What the application is called, as the engine shows it: the window's title, and the
// name its messages, its usage text, its folders and its lock file go by. The application
// says it once, before anything runs (the engine itself knows no name).
#include <string>

namespace engine {

struct Product {
  std::string title = "Game";  // the window's title
  std::string name = "game";   // one word: "NAME: message", $XDG_DATA_HOME/NAME, NAME.lock
};

void SetProduct(Product product);
const Product& product();

}  // namespace engine
