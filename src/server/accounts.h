#pragma once
// Accounts: an anonymous sign-in makes one (its id and a first device's secret), a link
// code gives a second device a secret of its own for the same account. Only the SHA-256
// of a secret is kept: a secret is 256 bits from the CSPRNG, so no guess list or slow
// hash is needed to keep it from being found from its hash, and checking one stays cheap
// on every request.
#include <optional>
#include <string>

#include "server/answer.h"
#include "server/database.h"
#include "server/requests.h"

namespace server::accounts {

inline constexpr int64_t kLinkCodeLifeUs = 10LL * 60 * 1000 * 1000;  // ten minutes
inline constexpr int kMostLiveCodes = 3;                             // per account at a time

Answer SignIn(Database& db);
// The account the credentials belong to, if they do (the secret compared in constant time).
std::optional<std::string> Authenticate(Database& db, const Credentials& c);
Answer Get(Database& db, const std::string& account);
Answer SetName(Database& db, const std::string& account, const nlohmann::json& body);
Answer MakeLinkCode(Database& db, const std::string& account);
// A new device's credentials for the code's account; the code is spent.
Answer Redeem(Database& db, const nlohmann::json& body);

}  // namespace server::accounts
