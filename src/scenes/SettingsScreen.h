// The player's settings screen, on the main menu and on the pause screen.
// Control names: "settings_back", "settings_kmh" / "settings_mph",
// "settings_metres" / "settings_feet", "settings_right" / "settings_left",
// "settings_ghost_on" / "settings_ghost_off", "settings_online_on" /
// "settings_online_off", "settings_export",
// "settings_import"; the backup's answer goes on "settings_status" (and on
// "settings_status_more" when it is long). Where the game offers the
// canvas's quality: "settings_quality_auto" / "_sharp" / "_fast".
#pragma once

#include "engine/math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class PlayerSettingsUI;
class SoundOnClick;

// A panel of 1360 x 800 reference units centred on `parent` at `offset`,
// hidden until opened. `shade`: dims the whole screen under it (over a
// race). `clicks`: the menu's click sounds, if any.
PlayerSettingsUI& BuildSettingsScreen(engine::Scene& s, engine::GameObject& parent,
                                      engine::Vec2 offset, bool shade, SoundOnClick* clicks);
