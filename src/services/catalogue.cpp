// The achievements as the game-services console knows them: names, descriptions and
// badges in both languages, by index (the conditions are in achievements.cpp).
#include "engine/engine.h"
#include "engine/services.h"
#include "services/achievements.h"
#include "state/exchange.h"
#include "state/save_values.h"

namespace {

// The pointers refer to string literals, so an entry owns nothing and can be copied freely.
struct Entry {
  const char *name_en, *name_it, *description_en, *description_it, *icon;
};

// The order must match both AchievementConditions() and Exchange::achievements_id, as all three
// are read with the same index. The amounts in the texts repeat the conditions by hand: entry 3
// says 1000 points and condition 3 asks for 1000, so a change to one needs the other. The array's
// size is fixed at 21, and an entry left out at the end would still compile, with null pointers
// for its texts.
const Entry kCatalogue[21] = {
    {"First points", "Primi punti", "Reach 50 points", "Raggiungi 50 punti", "texture/badge_points"},
    {"Warming up", "Riscaldamento", "Reach 100 points", "Raggiungi 100 punti", "texture/badge_points"},
    {"On fire", "In forma", "Reach 500 points", "Raggiungi 500 punti", "texture/badge_points"},
    {"Sharpshooter", "Cecchino", "Reach 1000 points", "Raggiungi 1000 punti", "texture/badge_points"},
    {"Hoop star", "Stella del canestro", "Reach 10000 points", "Raggiungi 10000 punti", "texture/badge_points"},
    {"Legend", "Leggenda", "Reach 50000 points", "Raggiungi 50000 punti", "texture/badge_points"},
    {"World tour", "Giro del mondo", "Own every field", "Possiedi tutti i campi", "texture/badge_fields"},
    {"Basketball collector", "Collezione basket", "Own every basketball", "Possiedi tutti i palloni da basket",
     "texture/ball55"},
    {"Football collector", "Collezione calcio", "Own every football", "Possiedi tutti i palloni da calcio",
     "texture/ball21"},
    {"Volleyball collector", "Collezione pallavolo", "Own every volleyball", "Possiedi tutti i palloni da pallavolo",
     "texture/ball3"},
    {"Baseball collector", "Collezione baseball", "Own every baseball", "Possiedi tutte le palle da baseball",
     "texture/ball32"},
    {"Tennis collector", "Collezione tennis", "Own every tennis ball", "Possiedi tutte le palline da tennis",
     "texture/ball11"},
    {"Golf collector", "Collezione golf", "Own every golf ball", "Possiedi tutte le palline da golf", "texture/ball42"},
    {"Billiard collector", "Collezione biliardo", "Own every billiard ball", "Possiedi tutte le palle da biliardo",
     "texture/ball63"},
    {"Fruit basket", "Cesto di frutta", "Own every fruit", "Possiedi tutta la frutta", "texture/ball1"},
    {"Double trouble", "Doppio guaio", "Double points at their top level", "Punti doppi al livello massimo",
     "texture/bonusx2"},
    {"Triple threat", "Tripla minaccia", "Triple points at their top level", "Punti tripli al livello massimo",
     "texture/bonusx3"},
    {"Great wall", "Grande muraglia", "The wall at its top level", "Il muro al livello massimo", "texture/muro"},
    {"Nine lives", "Sette vite", "The extra life at its top level", "La vita extra al livello massimo",
     "texture/life_id"},
    {"Now you see me", "Ora mi vedi", "The ghost ball at its top level", "La palla fantasma al livello massimo",
     "texture/ghost"},
    {"Show-off", "Esibizionista", "Share 10 screenshots", "Condividi 10 screenshot", "texture/icon_share"},
};

}  // namespace

platform::LocalGameServicesSettings GameServicesSettings(bool sign_in_succeeds) {
  platform::LocalGameServicesSettings s;
  s.sign_in_succeeds = sign_in_succeeds;
  s.store_path = engine::services().PersistentDataPath() + "/gameServices.json";
  for (int i = 0; i < 21; ++i) {
    const Entry& e = kCatalogue[i];
    // The fields are filled by position, English before Italian for the name and then for the
    // description. The texts are of one type, so two swapped ones would compile and show up only
    // on screen.
    s.achievements.push_back(
        {Exchange::achievements_id[i], e.name_en, e.name_it, e.description_en, e.description_it, e.icon});
  }
  // The same identifier that Main::Leaderboard posts to; a different one here would leave the
  // posted scores without a matching board.
  s.leaderboard_id = LeaderboardId();
  // The best score the game plays on from any save (save_values.h).
  s.highest_score = save_values::kMostTotal;
  return s;
}
