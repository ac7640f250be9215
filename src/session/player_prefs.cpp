/*
 * Carries the player's options between the engine's struct and the key=value preferences, with one
 * table of bool members driving both directions so that reading and writing agree on the keys.
 */
#include "session/player_prefs.h"

#include "session/prefs.h"

namespace session {
namespace {

struct Field {
  const char* key;
  bool engine::PlayerOptions::*value;
};
constexpr Field kFields[] = {{"mph", &engine::PlayerOptions::mph},
                             {"feet", &engine::PlayerOptions::feet},
                             {"mirrored", &engine::PlayerOptions::mirrored},
                             {"ghost", &engine::PlayerOptions::ghost},
                             {"online", &engine::PlayerOptions::online}};

constexpr const char* kQualityKey = "quality";

}  // namespace

engine::PlayerOptions ReadPlayerOptions(const Prefs& prefs) {
  engine::PlayerOptions o;
  for (const Field& f : kFields) {
    // -1 stands in for a missing or unparsable value; a stored 2 fails the test below as well, and
    // the struct's own default stays.
    const int v = prefs.GetInt(f.key, -1);
    if (v == 0 || v == 1) o.*f.value = v == 1;
  }
  const int q = prefs.GetInt(kQualityKey, -1);
  // Checked before the cast, so a stored 3 keeps the default.
  if (q >= 0 && q <= static_cast<int>(engine::RenderQuality::kFast))
    o.quality = static_cast<engine::RenderQuality>(q);
  return o;
}

void WritePlayerOptions(Prefs& prefs, const engine::PlayerOptions& options) {
  for (const Field& f : kFields) prefs.SetInt(f.key, options.*f.value ? 1 : 0);
  prefs.SetInt(kQualityKey, static_cast<int>(options.quality));
}

}  // namespace session
