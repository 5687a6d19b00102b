#include "server/cloud_save.h"

#include "server/crypto.h"
#include "server/save_check.h"
#include "server/unlocks.h"

namespace server::cloud_save {
namespace {

struct Current {
  int64_t version = 0;
  std::string upload;
  int64_t total_points = -1;
};

// The account's row is locked first: two uploads of one account run one after the other.
Current Lock(Connection& c, const std::string& account) {
  c.Run("SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {account});
  Rows r = c.Run(
      "SELECT s.version, s.upload_id, u.total_points FROM cloud_saves s JOIN save_uploads u ON u.id = s.upload_id "
      "WHERE s.account_id = $1",
      {account});
  if (r.empty()) return {};
  return {r[0].Int(0), r[0].Text(1), r[0].Int(2)};
}

void MakeCurrent(Connection& c, const std::string& account, const Current& was, const std::string& upload) {
  if (was.upload.empty())
    c.Run("INSERT INTO cloud_saves (account_id, version, upload_id) VALUES ($1, 1, $2)", {account, upload});
  else
    c.Run("UPDATE cloud_saves SET version = $1, upload_id = $2 WHERE account_id = $3",
          {was.version + 1, upload, account});
  c.Run("UPDATE save_uploads SET role = 'current' WHERE id = $1", {upload});
}

void SetRole(Connection& c, const std::string& upload, const char* role) {
  c.Run("UPDATE save_uploads SET role = $1 WHERE id = $2", {std::string(role), upload});
}

}  // namespace

Answer Upload(Database& db, const std::string& account, int64_t base_version, const Blob& bytes) {
  CheckedSave checked = CheckSave(bytes);
  if (!checked.data) return Answer::Error(422, "invalid_save", checked.reason);
  const int64_t points = checked.data->total_point;
  Answer a;
  db.Transact([&](Connection& c) {
    Current was = Lock(c, account);
    std::string upload = RandomHex(16);
    c.Run(
        "INSERT INTO save_uploads (id, account_id, bytes, total_points, role, uploaded_at) "
        "VALUES ($1, $2, $3, $4, 'new', $5)",
        {upload, account, bytes, points, NowUs()});
    std::string outcome;
    if (was.upload.empty() || base_version == was.version) {
      MakeCurrent(c, account, was, upload);
      if (!was.upload.empty()) SetRole(c, was.upload, "replaced");
      outcome = "stored";
    } else if (points > was.total_points) {
      // Saved apart on two devices: the one further on wins, the other is a backup.
      MakeCurrent(c, account, was, upload);
      SetRole(c, was.upload, "backup");
      outcome = "conflict_won";
    } else {
      SetRole(c, upload, "backup");
      outcome = "conflict_lost";
    }
    Current now = outcome == "conflict_lost" ? was : Current{was.upload.empty() ? 1 : was.version + 1, upload, points};
    if (outcome != "conflict_lost") unlocks::FromSave(c, account, *checked.data);
    a.json = {
        {"outcome", outcome}, {"version", now.version}, {"upload_id", upload}, {"total_points", now.total_points}};
  });
  return a;
}

Answer Download(Database& db, const std::string& account) {
  Answer a = Answer::Error(404, "no_save", "this account has no cloud save yet");
  db.Transact([&](Connection& c) {
    Rows r = c.Run(
        "SELECT s.version, u.bytes, u.total_points FROM cloud_saves s JOIN save_uploads u ON u.id = s.upload_id "
        "WHERE s.account_id = $1",
        {account});
    if (r.empty()) return;
    a = Answer{};
    a.bytes = r[0].Bytes(1);
    a.headers["X-Save-Version"] = std::to_string(r[0].Int(0));
    a.headers["X-Total-Points"] = std::to_string(r[0].Int(2));
  });
  return a;
}

Answer Backups(Database& db, const std::string& account) {
  Answer a;
  a.json = {{"backups", nlohmann::json::array()}};
  db.Transact([&](Connection& c) {
    for (const Row& r :
         c.Run("SELECT id, total_points, uploaded_at FROM save_uploads WHERE account_id = $1 AND role = 'backup' "
               "ORDER BY uploaded_at DESC",
               {account}))
      a.json["backups"].push_back({{"id", r.Text(0)}, {"total_points", r.Int(1)}, {"uploaded_at_ms", r.Int(2) / 1000}});
  });
  return a;
}

Answer Backup(Database& db, const std::string& account, const std::string& id) {
  Answer a = Answer::Error(404, "no_backup", "no such backup of this account");
  db.Transact([&](Connection& c) {
    Rows r =
        c.Run("SELECT bytes FROM save_uploads WHERE id = $1 AND account_id = $2 AND role = 'backup'", {id, account});
    if (r.empty()) return;
    a = Answer{};
    a.bytes = r[0].Bytes(0);
  });
  return a;
}

Answer Restore(Database& db, const std::string& account, const std::string& id) {
  Answer a = Answer::Error(404, "no_backup", "no such backup of this account");
  db.Transact([&](Connection& c) {
    Current was = Lock(c, account);
    Rows r = c.Run("SELECT total_points FROM save_uploads WHERE id = $1 AND account_id = $2 AND role = 'backup'",
                   {id, account});
    if (r.empty()) return;
    MakeCurrent(c, account, was, id);
    if (!was.upload.empty()) SetRole(c, was.upload, "backup");
    a = Answer{};
    a.json = {{"outcome", "restored"}, {"version", was.version + 1}, {"upload_id", id}, {"total_points", r[0].Int(0)}};
  });
  return a;
}

}  // namespace server::cloud_save
