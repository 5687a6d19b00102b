#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server {
namespace {

std::vector<uint8_t> RandomBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) throw std::runtime_error("the random generator failed");
  return bytes;
}

}  // namespace

std::string RandomHex(size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : RandomBytes(n)) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string RandomCode(size_t n, std::string_view alphabet) {
  // Bytes at or above the largest multiple of the alphabet's size are drawn again.
  const size_t limit = 256 - 256 % alphabet.size();
  std::string out;
  while (out.size() < n)
    for (uint8_t b : RandomBytes(n))
      if (b < limit && out.size() < n) out += alphabet[b % alphabet.size()];
  return out;
}

std::vector<uint8_t> Sha256(std::string_view data) {
  std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return digest;
}

bool SameSecret(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
