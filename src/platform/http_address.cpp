/*
 * Checks a server address by taking it apart: the scheme, one trailing slash, then host and port,
 * tested by their characters and lengths without looking anything up.
 */
#include <cctype>

#include "platform/http_client.h"

namespace platform {

bool ServerAddress(const std::string& text) {
  std::string rest;
  for (const char* scheme : {"http://", "https://"})
    if (text.rfind(scheme, 0) == 0) rest = text.substr(std::string(scheme).size());
  if (rest.empty()) return false;
  if (rest.back() == '/') rest.pop_back();
  size_t colon = rest.rfind(':');
  std::string host = rest.substr(0, colon), port = colon == std::string::npos ? "" : rest.substr(colon + 1);
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  if (colon == std::string::npos) return true;
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // At most five digits reach this point, so stoi cannot overflow; 65536 is parsed and then
  // refused by the range.
  int p = std::stoi(port);
  return p >= 1 && p <= 65535;
}

}  // namespace platform
