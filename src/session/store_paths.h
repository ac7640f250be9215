// Where the game keeps what the player owns when no store is named: SDL's
// per-user preference folder of this org and app (found without SDL too, by
// engine::SdlPreferenceFolder), the store in it and the backup beside it.
#pragma once

namespace session {

inline constexpr const char* kPrefOrg = "dragbike";
inline constexpr const char* kPrefApp = "dragbike";
inline constexpr const char* kStoreFileName = "settings.db";
// The settings screen's backup, beside the store.
inline constexpr const char* kBackupFileName = "dragbike-save.txt";

}  // namespace session
