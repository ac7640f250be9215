// How the player likes the game shown and laid out: units, handedness, the
// ghost, and whether the game goes online. The front end keeps these in its own preferences, outside the game's
// keys (erasing progress keeps them); components read them when they format a
// value or lay out the race controls. Headless runs use the defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// How many pixels the browser's canvas holds: as many as the frame rate
// allows, every device pixel, or one per CSS pixel (a slow phone).
enum class RenderQuality : std::uint8_t { kAuto, kSharp, kFast };

struct PlayerOptions {
  bool mph = false;       // speeds in mph instead of km/h
  bool feet = false;      // distances in feet instead of metres
  bool mirrored = false;  // race controls swapped left for right (left-handed play)
  bool ghost = true;      // the best run on this bike and distance rides along
  bool online = false;    // new bests go to the online boards, which the game may show
  RenderQuality quality = RenderQuality::kAuto;  // where the front end offers it (the browser)

  bool operator==(const PlayerOptions&) const = default;
};

inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kKmPerMile = 1.609344;

inline double ShownSpeed(double kmh, const PlayerOptions& o) { return o.mph ? kmh / kKmPerMile : kmh; }
inline const char* SpeedUnit(const PlayerOptions& o) { return o.mph ? "mph" : "km/h"; }
inline double ShownDistance(double metres, const PlayerOptions& o) {
  return o.feet ? metres / kMetresPerFoot : metres;
}
inline const char* DistanceUnit(const PlayerOptions& o) { return o.feet ? "ft" : "m"; }

// What the settings screen's backup controls ask of the front end: write the
// store to its backup file (false) or read it back (true). The answer is one
// line for the screen. Unset where the game keeps no files (headless runs).
using SaveBackupAction = std::function<std::string(bool importing)>;

}  // namespace engine
