// Every file the game writes whole (recordings, backups, bests, preferences)
// goes through here: a crash or a full disk leaves the old file or the new
// one, never half of either.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `bytes` as the whole of `path`, readable by its owner only (it may carry the
// store's values): written to `path` + ".part" (never through a link planted
// there), flushed to disk and renamed over `path`. A `path` that is there but
// is no plain file (a folder, a device, a pipe) is refused and left alone; a
// link at `path` is replaced, its target untouched. False with `error` (and
// the errno in `code`; the temp file removed) when any step fails.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error,
                    int* code = nullptr);

}  // namespace engine
