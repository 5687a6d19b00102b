/*
 * Holds the process's one Product in a function-local static, with its defaults until SetProduct
 * replaces it.
 */
#include "engine/product.h"

#include <utility>

namespace engine {

namespace {
Product& Current() {
  static Product current;
  return current;
}
}  // namespace

void SetProduct(Product product) { Current() = std::move(product); }

const Product& product() { return Current(); }

}  // namespace engine
