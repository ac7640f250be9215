/*
 * Picks the line once, at the first frame the store is not saving, then shows it until kShownFor
 * has passed.
 */
#include "session/save_notice.h"

#include "engine/sqlite_settings_store.h"

namespace session {

std::string_view SaveNotice::Frame(double realSeconds) {
  if (since_ < 0) {
    // A store of any other type fails the cast and gets kNotSaved.
    const auto* file = dynamic_cast<const engine::SqliteSettingsStore*>(store_);
    if (file && file->Saving()) return {};
    text_ = file && file->TryingAgain() ? kTryingAgain : kNotSaved;
    since_ = realSeconds;
  }
  return realSeconds - since_ < kShownFor ? text_ : std::string_view{};
}

}  // namespace session
