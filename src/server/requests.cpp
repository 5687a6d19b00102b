/*
 * Checks and converts text from outside: credentials, JSON bodies, display names, link codes and
 * numbers. Each public function tests shape and size and returns a value only if the whole input
 * fits; none looks anything up, so a well-formed id or secret may still belong to nobody. Display
 * names are decoded one code point at a time by NextCodePoint and judged by NameCharacter, and the
 * command line shares ParseCount.
 */
#include "server/requests.h"

#include <algorithm>
#include <charconv>

namespace server {
namespace {

bool IsHex(std::string_view s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The deepest nesting of arrays and objects in `text`, outside strings.
int Depth(std::string_view text) {
  // Brackets inside strings do not count: {"a":"[["} has depth 1. Unbalanced brackets are left for
  // the parser to refuse.
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The next code point of well-formed UTF-8 (no overlong forms, no surrogates), or -1.
long NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  // Refuses a stray continuation byte at the start and a sequence cut off by the end of the text,
  // before any later byte is read.
  if (extra < 0 || i + extra >= s.size()) return -1;
  // The mask keeps the payload of the lead byte. For "é", C3 A9: C3 & 1F is 3, and 3 << 6 joined
  // with 29 gives E9.
  long cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The least value that needs each length; a smaller one is an overlong form, such as C0 80 for
  // 0.
  static constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += extra + 1;
  return cp;
}

bool NameCharacter(long cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return true;
  if (cp == ' ' || cp == '-' || cp == '_' || cp == '.') return true;
  // The accented Latin letters (À to ÿ, without × and ÷).
  return cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
}

}  // namespace

std::optional<Credentials> ParseAuthorization(std::string_view header) {
  constexpr std::string_view kBearer = "Bearer ";
  if (!header.starts_with(kBearer)) return std::nullopt;
  header.remove_prefix(kBearer.size());
  size_t colon = header.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view id = header.substr(0, colon), secret = header.substr(colon + 1);
  if (!IsHex(id, kAccountIdLength) || !IsHex(secret, kSecretLength)) return std::nullopt;
  return Credentials{std::string(id), std::string(secret)};
}

std::optional<nlohmann::json> ParseJsonObject(std::string_view body, size_t max_bytes) {
  // Size and depth come before the parse, so the parser never builds a value from an oversized or
  // deeply nested body.
  if (body.size() > max_bytes || Depth(body) > 8) return std::nullopt;
  // The last argument turns exceptions off: bad JSON comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<std::string> CheckDisplayName(std::string_view name, std::string& reason) {
  // Counts code points, not bytes: "Zoé" takes 4 bytes but passes as 3 characters.
  size_t count = 0;
  long previous = 0;
  for (size_t i = 0; i < name.size();) {
    long cp = NextCodePoint(name, i);
    if (cp < 0) {
      reason = "the name is not valid UTF-8";
      return std::nullopt;
    }
    if (!NameCharacter(cp)) {
      reason = "the name may hold only letters, digits, spaces, '-', '_' and '.'";
      return std::nullopt;
    }
    if (cp == ' ' && (count == 0 || previous == ' ')) {
      reason = "the name may not start with a space nor hold two in a row";
      return std::nullopt;
    }
    previous = cp;
    ++count;
  }
  // Only after the loop is the last character known. An empty name leaves previous at 0 and is
  // refused by the length check below.
  if (previous == ' ') {
    reason = "the name may not end with a space";
    return std::nullopt;
  }
  if (count < 3 || count > 16) {
    reason = "the name must be 3 to 16 characters long";
    return std::nullopt;
  }
  return std::string(name);
}

// "abcd-2345" becomes "ABCD2345". Letters are raised before the lookup because the alphabet holds
// capitals only.
std::optional<std::string> NormaliseLinkCode(std::string_view typed) {
  if (typed.size() > 32) return std::nullopt;
  std::string code;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kLinkCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    code += c;
  }
  if (code.size() != kLinkCodeLength) return std::nullopt;
  return code;
}

std::optional<int64_t> ParseCount(std::string_view text, int64_t max) {
  int64_t n = 0;
  // The largest int64_t has 19 digits; a 19-digit number beyond it is caught by from_chars as out
  // of range.
  if (text.empty() || text.size() > 19) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // "12x" fails because reading stopped before the end, and "-5" because from_chars accepts a
  // minus sign.
  if (ec != std::errc{} || end != text.data() + text.size() || n < 0 || n > max) return std::nullopt;
  return n;
}

bool IsId(std::string_view text) { return IsHex(text, kAccountIdLength); }

}  // namespace server
