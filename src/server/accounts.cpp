/*
 * Makes accounts, hands out the secrets that open them and checks those secrets. Sign-in and
 * redeeming a link code both go through AddCredential, which stores a hash and returns the plain
 * secret for the answer; Authenticate hashes what a request presents and looks for it among the
 * account's rows. A link code passes from MakeLinkCode to Redeem through the link_codes table. Get
 * and SetName check no credentials, so the caller must have authenticated the account first.
 */
#include "server/accounts.h"

#include "server/crypto.h"

namespace server::accounts {
namespace {

// A new secret for `account`: kept as its hash, answered once.
std::string AddCredential(Connection& c, const std::string& account) {
  std::string secret = RandomHex(kSecretLength / 2);
  c.Run("INSERT INTO credentials (account_id, secret_hash, created_at) VALUES ($1, $2, $3)",
        {account, Sha256(secret), NowUs()});
  return secret;
}

nlohmann::json Credentials(const std::string& account, const std::string& secret) {
  return {{"account_id", account}, {"secret", secret}};
}

}  // namespace

Answer SignIn(Database& db) {
  Answer a;
  a.status = 201;
  db.Transact([&](Connection& c) {
    // The account and its first credential go in within one transaction, so a failure between them
    // leaves no account without a secret.
    std::string account = RandomHex(kAccountIdLength / 2);
    c.Run("INSERT INTO accounts (id, created_at) VALUES ($1, $2)", {account, NowUs()});
    a.json = Credentials(account, AddCredential(c, account));
  });
  return a;
}

std::optional<std::string> Authenticate(Database& db, const server::Credentials& creds) {
  std::vector<uint8_t> presented = Sha256(creds.secret);
  bool found = false;
  db.Transact([&](Connection& c) {
    // An account has a row per device. SameSecret stands left of "found", so a match does not stop
    // the later rows from being compared. An unknown account has no rows and fails just as a wrong
    // secret does.
    for (const Row& r : c.Run("SELECT secret_hash FROM credentials WHERE account_id = $1", {creds.account_id}))
      found = SameSecret(r.Bytes(0), presented) || found;
  });
  if (!found) return std::nullopt;
  return creds.account_id;
}

Answer Get(Database& db, const std::string& account) {
  Answer a;
  db.Transact([&](Connection& c) {
    Rows r = c.Run("SELECT display_name, created_at, verified_points FROM accounts WHERE id = $1", {account});
    Rows devices = c.Run("SELECT COUNT(*) FROM credentials WHERE account_id = $1", {account});
    // created_at is kept in microseconds: 1234567 is answered as 1234 ms.
    a.json = {{"account_id", account},
              {"display_name", r.at(0).Text(0)},
              {"created_at_ms", r.at(0).Int(1) / 1000},
              {"verified_points", r.at(0).Int(2)},
              {"devices", devices.at(0).Int(0)}};
  });
  return a;
}

Answer SetName(Database& db, const std::string& account, const nlohmann::json& body) {
  if (!body.contains("display_name") || !body["display_name"].is_string())
    return Answer::Error(400, "bad_request", "the body needs \"display_name\", a string");
  std::string reason;
  std::optional<std::string> name = CheckDisplayName(body["display_name"].get<std::string>(), reason);
  if (!name) return Answer::Error(422, "invalid_name", reason);
  db.Transact([&](Connection& c) { c.Run("UPDATE accounts SET display_name = $1 WHERE id = $2", {*name, account}); });
  Answer a;
  a.json = {{"display_name", *name}};
  return a;
}

Answer MakeLinkCode(Database& db, const std::string& account) {
  Answer a;
  db.Transact([&](Connection& c) {
    const int64_t now = NowUs();
    // Live codes are the unused, unexpired ones: with three of them a fourth request gets 429
    // until one is spent or times out.
    Rows live = c.Run("SELECT COUNT(*) FROM link_codes WHERE account_id = $1 AND used_at IS NULL AND expires_at > $2",
                      {account, now});
    if (live.at(0).Int(0) >= kMostLiveCodes) {
      a = Answer::Error(
          429, "too_many_codes",
          "this account has " + std::to_string(kMostLiveCodes) + " link codes waiting: use one or let them expire");
      return;
    }
    std::string code = RandomCode(kLinkCodeLength, kLinkCodeAlphabet);
    c.Run("INSERT INTO link_codes (code, account_id, expires_at) VALUES ($1, $2, $3)",
          {code, account, now + kLinkCodeLifeUs});
    a.status = 201;
    // The dash is only in the answer; the table holds the code without it. The life of 600000000
    // us is answered as 600 s.
    a.json = {{"code", code.substr(0, 4) + "-" + code.substr(4)}, {"expires_in_s", kLinkCodeLifeUs / 1000000}};
  });
  return a;
}

Answer Redeem(Database& db, const nlohmann::json& body) {
  if (!body.contains("code") || !body["code"].is_string())
    return Answer::Error(400, "bad_request", "the body needs \"code\", a string");
  std::optional<std::string> code = NormaliseLinkCode(body["code"].get<std::string>());
  // A malformed, unknown, expired or used code gets this same answer, so the caller can't tell
  // which it was.
  Answer a = Answer::Error(404, "unknown_code", "no such link code, or it expired or was used");
  if (!code) return a;
  db.Transact([&](Connection& c) {
    // Checking and spending are one statement, so of two devices sending the same code only one
    // gets a row back.
    Rows r = c.Run(
        "UPDATE link_codes SET used_at = $2 WHERE code = $1 AND used_at IS NULL AND expires_at > $2 "
        "RETURNING account_id",
        {*code, NowUs()});
    if (r.empty()) return;
    std::string account = r[0].Text(0);
    a = Answer{};
    a.json = Credentials(account, AddCredential(c, account));
  });
  return a;
}

}  // namespace server::accounts
