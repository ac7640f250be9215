// Files the game writes whole (recordings, backups): a crash or a full disk
// leaves the old file or the new one, never half of either.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `bytes` as the whole of `path`, readable by its owner only (it may carry the
// store's values): written to `path` + ".part", flushed to disk and renamed
// over `path`. False with `error` (the temp file removed) when any step fails.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
