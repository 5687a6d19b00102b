// Fuzz target of what the server reads from a request before it trusts it: the
// credentials, a JSON body, a display name, a link code, a number. Whatever the bytes,
// each answers a value or nothing without a fault, and what it answers keeps its promise:
// credentials of the right digits, an object, a name of allowed characters and length,
// a code of the code's alphabet that reads the same again, a number in range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/requests.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Hex(std::string_view s) { return s.find_first_not_of("0123456789abcdef") == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (auto c = server::ParseAuthorization(input))
    Check(c->account_id.size() == server::kAccountIdLength && c->secret.size() == server::kSecretLength &&
          Hex(c->account_id) && Hex(c->secret));

  if (auto j = server::ParseJsonObject(input)) Check(j->is_object() && size <= 4096);

  std::string reason;
  if (auto name = server::CheckDisplayName(input, reason)) {
    Check(*name == input && !name->empty() && name->front() != ' ' && name->back() != ' ');
    Check(name->find("  ") == std::string::npos && name->size() >= 3 && name->size() <= 32);
  } else {
    Check(!reason.empty());
  }

  if (auto code = server::NormaliseLinkCode(input)) {
    Check(code->size() == server::kLinkCodeLength);
    for (char ch : *code) Check(server::kLinkCodeAlphabet.find(ch) != std::string_view::npos);
    Check(server::NormaliseLinkCode(*code) == code);
  }

  constexpr int64_t kMax = 1'000'000;
  if (auto n = server::ParseCount(input, kMax)) Check(*n >= 0 && *n <= kMax);
  if (server::IsId(input)) Check(size == 32 && Hex(input));
  return 0;
}
