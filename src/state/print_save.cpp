#include "state/print_save.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "state/player_data.h"
#include "state/save_game.h"
#include "state/save_values.h"

namespace {

// Written straight to the stream: a grid of many rows without columns holds no cells,
// so its size in the file says nothing about the length of its text.
void PrintRows(const Grid& g, std::ostream& out) {
  out << '[';
  for (int r = 0; r < g.rows; ++r) {
    out << (r ? ",[" : "[");
    for (int c = 0; c < g.cols; ++c) out << (c ? "," : "") << g.at(r, c);
    out << ']';
  }
  out << ']';
}

// The shortest decimal text that reads back as the same float: 0.1, not 0.10000000149.
nlohmann::json Number(float v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace

int PrintSave(const std::string& path, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadAllBytes(path, save_file::kMaxFileBytes, bytes, error)) {
    err << "cannot read the save file: " << error << '\n';
    return 1;
  }
  PlayerData data;
  nrbf::Error decode_error;
  if (!DecodePlayerData(bytes, data, decode_error)) {
    err << path << " is not a valid save file: " << decode_error.Message() << '\n';
    return 1;
  }
  // One field per line, in the order of the record.
  out << "{\n";
  for (size_t i = 0; i < kPlayerDataFields.size(); ++i) {
    const PlayerDataField& f = kPlayerDataFields[i];
    out << "  " << nlohmann::json(f.name).dump() << ": ";
    std::visit(
        [&](auto member) {
          const auto& v = data.*member;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Grid>) PrintRows(v, out);
          else if constexpr (std::is_same_v<T, float>) out << Number(v).dump();
          else out << v;
        },
        f.member);
    out << (i + 1 < kPlayerDataFields.size() ? ",\n" : "\n");
  }
  out << "}\n";
  for (const std::string& note : save_values::Settle(data)) err << "the game would not take: " << note << '\n';
  return 0;
}
