#pragma once
// What the save file tests share: a data directory of their own behind fake application
// services, the fixtures of the independent writer, and a writer of hand-made streams
// that puts the same record in the other forms the format allows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"
#include "state/nrbf.h"
#include "state/player_data.h"
#include "support/fixtures.h"

namespace save_test {

using Bytes = std::vector<uint8_t>;

// A save file of the independent writer, or its values: tests/fixtures/save/<name>.
inline std::string Fixture(const std::string& name) { return test_support::Fixture("save/" + name); }

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline Grid GridFromJson(const nlohmann::json& rows) {
  Grid g;
  g.rows = static_cast<int>(rows.size());
  g.cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const auto& row : rows)
    for (const auto& cell : row) g.cells.push_back(cell.get<int32_t>());
  return g;
}

// The values of a fixture's .json, field by field.
inline PlayerData FromJson(const nlohmann::json& j) {
  PlayerData d;
  for (const PlayerDataField& f : kPlayerDataFields) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(d.*member)>;
          const nlohmann::json& v = j.at(std::string(f.name));
          if constexpr (std::is_same_v<T, Grid>) d.*member = GridFromJson(v);
          else d.*member = v.get<T>();
        },
        f.member);
  }
  return d;
}

inline PlayerData FixtureValues(const std::string& name) {
  std::ifstream in(Fixture(name + ".json"));
  if (!in) return PlayerData{};  // the failure names the file
  return FromJson(nlohmann::json::parse(in));
}

// Application services over a fresh data directory, removed at the end.
class DataDirServices : public engine::Services {
 public:
  DataDirServices() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slinghoops-save-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    // A scripted clock: the names of damaged files kept aside are known in advance.
    clock_.Configure(0.02);
  }
  ~DataDirServices() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string data_dir;  // when set, what PersistentDataPath answers instead of the directory
  std::string PersistentDataPath() const override { return data_dir.empty() ? dir_ : data_dir; }
  std::string TemporaryCachePath() const override { return dir_; }
  std::string SystemLanguage() const override { return "English"; }
  std::shared_ptr<const engine::UrlOpening> OpenURL(const std::string&) override {
    return std::make_shared<engine::UrlOpening>();
  }
  void Quit() override {}
  const engine::Clock& clock() const override { return clock_; }
  const std::string& dir() const { return dir_; }
  std::string SavePath() const { return PersistentDataPath() + "/playerInfo.dat"; }

 private:
  std::string dir_;
  engine::Clock clock_;
};

// Every test of the save starts a new run: defaults in Exchange, an empty log, a data
// directory of its own.
class SaveTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(services_.dir().empty());
    engine::SetServices(&services_);
    Exchange::ResetToDefaults(services_.clock().Now());
    engine::log().Clear();
  }
  void TearDown() override {
    engine::SetServices(nullptr);
    Exchange::ResetToDefaults(engine::DateTime{});
  }
  // The file as PlayerData; fails the test when it does not read.
  PlayerData SavedFile() {
    PlayerData d;
    nrbf::Error error;
    EXPECT_TRUE(DecodePlayerData(ReadFile(services_.SavePath()), d, error)) << error.Message();
    return d;
  }
  bool LogHas(const std::string& part) const {
    for (const std::string& line : engine::log().Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  DataDirServices services_;
};

// A hand-made stream of one PlayerData: each field with the type its class record declares
// and a writer of its value, plus records before and after the class record.
struct FieldSpec {
  std::string name;
  nrbf::BinaryType type = nrbf::BinaryType::kPrimitive;
  nrbf::PrimitiveType primitive = nrbf::PrimitiveType::kNone;  // of the value, and declared if kPrimitive
  std::string class_name;                                      // declared if kSystemClass
  std::function<void(nrbf::Writer&)> value;                    // the bare value, or a value record
};

struct StreamPlan {
  int32_t root_id = 1;
  int32_t header_id = -1;
  nrbf::RecordType record = nrbf::RecordType::kClassWithMembersAndTypes;
  std::string class_name = "PlayerData";
  std::string library{kPlayerDataLibrary};
  int32_t library_id = 2;
  // When not 0: an earlier object of this id holds the class record (its grids null) and
  // the root reuses it with a ClassWithId record.
  int32_t metadata_from = 0;
  std::vector<FieldSpec> fields;
  std::function<void(nrbf::Writer&)> before_root;
  std::function<void(nrbf::Writer&)> after_root;
};

inline void GridArray(nrbf::Writer& w, int32_t id, const Grid& g,
                      nrbf::BinaryArrayType kind = nrbf::BinaryArrayType::kRectangular) {
  w.Record(nrbf::RecordType::kBinaryArray);
  w.Int32(id);
  w.Byte(static_cast<uint8_t>(kind));
  w.Int32(2);
  w.Int32(g.rows);
  w.Int32(g.cols);
  if (kind == nrbf::BinaryArrayType::kRectangularOffset) {
    w.Int32(1);  // lower bounds
    w.Int32(-3);
  }
  w.Byte(static_cast<uint8_t>(nrbf::BinaryType::kPrimitive));
  w.Byte(static_cast<uint8_t>(nrbf::PrimitiveType::kInt32));
  for (int32_t cell : g.cells) w.Int32(cell);
}

// The layout of our own writer: typed members, grids as references 3 to 6 to arrays after
// the class record.
inline StreamPlan PlanOf(const PlayerData& d) {
  StreamPlan plan;
  int32_t next_grid = 3;
  std::vector<std::pair<int32_t, Grid>> grids;
  for (const PlayerDataField& f : kPlayerDataFields) {
    FieldSpec field;
    field.name = std::string(f.name);
    std::visit(
        [&](auto member) {
          const auto v = d.*member;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Grid>) {
            int32_t id = next_grid++;
            field.type = nrbf::BinaryType::kSystemClass;
            field.class_name = "System.Int32[,]";
            field.value = [id](nrbf::Writer& w) { w.MemberReference(id); };
            grids.emplace_back(id, v);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            field.primitive = nrbf::PrimitiveType::kInt64;
            field.value = [v](nrbf::Writer& w) { w.Int64(v); };
          } else if constexpr (std::is_same_v<T, float>) {
            field.primitive = nrbf::PrimitiveType::kSingle;
            field.value = [v](nrbf::Writer& w) { w.Single(v); };
          } else {
            field.primitive = nrbf::PrimitiveType::kInt32;
            field.value = [v](nrbf::Writer& w) { w.Int32(v); };
          }
        },
        f.member);
    plan.fields.push_back(std::move(field));
  }
  plan.after_root = [grids](nrbf::Writer& w) {
    for (const auto& [id, g] : grids) GridArray(w, id, g);
  };
  return plan;
}

inline bool Typed(nrbf::RecordType r) {
  return r == nrbf::RecordType::kClassWithMembersAndTypes || r == nrbf::RecordType::kSystemClassWithMembersAndTypes;
}
inline bool System(nrbf::RecordType r) {
  return r == nrbf::RecordType::kSystemClassWithMembers || r == nrbf::RecordType::kSystemClassWithMembersAndTypes;
}

// The class record of `plan` with object id `id`.
inline void ClassRecord(nrbf::Writer& w, const StreamPlan& plan, int32_t id) {
  w.Record(plan.record);
  w.Int32(id);
  w.String(plan.class_name);
  w.Int32(static_cast<int32_t>(plan.fields.size()));
  for (const FieldSpec& f : plan.fields) w.String(f.name);
  if (Typed(plan.record)) {
    for (const FieldSpec& f : plan.fields) w.Byte(static_cast<uint8_t>(f.type));
    for (const FieldSpec& f : plan.fields) {
      if (f.type == nrbf::BinaryType::kPrimitive) w.Byte(static_cast<uint8_t>(f.primitive));
      if (f.type == nrbf::BinaryType::kSystemClass) w.String(f.class_name);
    }
  }
  if (!System(plan.record)) w.Int32(plan.library_id);
}

// The values of a class record: bare primitives where the record declares them, value
// records (typed primitives for the scalars) everywhere else.
inline void Values(nrbf::Writer& w, const StreamPlan& plan, bool null_grids) {
  for (const FieldSpec& f : plan.fields) {
    bool bare = Typed(plan.record) && f.type == nrbf::BinaryType::kPrimitive;
    bool scalar = f.primitive != nrbf::PrimitiveType::kNone;
    if (null_grids && !scalar) {
      w.Record(nrbf::RecordType::kObjectNull);
      continue;
    }
    if (scalar && !bare) {
      w.Record(nrbf::RecordType::kMemberPrimitiveTyped);
      w.Byte(static_cast<uint8_t>(f.primitive));
    }
    f.value(w);
  }
}

inline Bytes Write(const StreamPlan& plan) {
  nrbf::Writer w;
  w.Header(plan.root_id, plan.header_id);
  if (!System(plan.record)) w.Library(plan.library_id, plan.library);
  if (plan.before_root) plan.before_root(w);
  if (plan.metadata_from != 0) {
    ClassRecord(w, plan, plan.metadata_from);
    Values(w, plan, /*null_grids=*/true);
    w.Record(nrbf::RecordType::kClassWithId);
    w.Int32(plan.root_id);
    w.Int32(plan.metadata_from);
  } else {
    ClassRecord(w, plan, plan.root_id);
  }
  Values(w, plan, false);
  if (plan.after_root) plan.after_root(w);
  w.MessageEnd();
  return std::move(w.bytes());
}

inline FieldSpec& Field(StreamPlan& plan, const std::string& name) {
  for (FieldSpec& f : plan.fields)
    if (f.name == name) return f;
  throw std::runtime_error("no field " + name);
}

}  // namespace save_test
