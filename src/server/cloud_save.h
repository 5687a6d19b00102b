#pragma once
// The cloud save: the save file's bytes, with a version that goes up each time the
// current save changes. A device uploads with the version it last had; when another
// device saved in between, the save with more total points stays current and the other
// becomes a backup. Every upload is kept.
#include <string>

#include "server/answer.h"
#include "server/database.h"

namespace server::cloud_save {

// `base_version`: the version the device's save came from (0 for none).
Answer Upload(Database& db, const std::string& account, int64_t base_version, const Blob& bytes);
Answer Download(Database& db, const std::string& account);
Answer Backups(Database& db, const std::string& account);
Answer Backup(Database& db, const std::string& account, const std::string& id);
// The backup becomes the current save; the current one becomes a backup.
Answer Restore(Database& db, const std::string& account, const std::string& id);

}  // namespace server::cloud_save
