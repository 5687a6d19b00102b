#pragma once
// The server's few cryptographic needs, from OpenSSL's libcrypto: random bytes from the
// system's CSPRNG, SHA-256, and comparison in constant time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// `n` bytes from the CSPRNG, as lowercase hexadecimal (2n characters). Throws if the
// generator fails (it never hands out weak bytes).
std::string RandomHex(size_t n);
// `n` random characters of `alphabet` (at most 256 characters long), without bias.
std::string RandomCode(size_t n, std::string_view alphabet);

std::vector<uint8_t> Sha256(std::string_view data);

// Whether two byte strings are equal, in a time that depends only on their length.
bool SameSecret(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace server
