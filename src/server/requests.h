#pragma once
// What the server reads from a request before it trusts any of it: the credentials, a
// JSON body, a display name, a link code, a number. Each takes any bytes and answers a
// value or nothing (with the reason, where the player should hear one); none throws.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// An account's id and a device's secret: 32 and 64 lowercase hexadecimal digits.
inline constexpr size_t kAccountIdLength = 32, kSecretLength = 64;

struct Credentials {
  std::string account_id, secret;
};

// "Bearer ACCOUNT_ID:SECRET".
std::optional<Credentials> ParseAuthorization(std::string_view header);

// A JSON object of at most `max_bytes`, nested at most 8 deep.
std::optional<nlohmann::json> ParseJsonObject(std::string_view body, size_t max_bytes = 4096);

// A display name: 3 to 16 characters of UTF-8: letters (Latin, accented too), digits,
// spaces, '-', '_', '.'; no space at either end nor two in a row. `reason` says what is
// wrong otherwise.
std::optional<std::string> CheckDisplayName(std::string_view name, std::string& reason);

// The link code's alphabet (no 0, 1, I, O to misread) and its length.
inline constexpr std::string_view kLinkCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr size_t kLinkCodeLength = 8;
// A code as typed: any case, a dash or spaces anywhere; answers its 8 characters.
std::optional<std::string> NormaliseLinkCode(std::string_view typed);

// A whole decimal number in [0, max].
std::optional<int64_t> ParseCount(std::string_view text, int64_t max);

// An id the server handed out: 32 lowercase hexadecimal digits.
bool IsId(std::string_view text);

}  // namespace server
