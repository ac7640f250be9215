// A backup of the settings store as a small text file a person can read and
// edit: a version line, one value a line, an end line that counts them. It is
// read as a whole and checked against the game's key rules before any of it
// is used, so a damaged or edited file can never reach the store half-way.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ranged_settings_store.h"
#include "engine/settings_store.h"

namespace engine {

inline constexpr int kSaveBackupVersion = 1;
// A whole store is a few kilobytes; these bound what a hostile file costs.
inline constexpr std::size_t kMaxSaveBackupBytes = 64 * 1024;
inline constexpr std::size_t kMaxSaveBackupLine = 200;

struct SaveBackup {
  std::string text;
  int values = 0;                     // value lines in `text`
  std::vector<std::string> adjusted;  // stored values the game would not use as they are
  std::vector<std::string> leftOut;   // stored keys the game has no rule for
};

// `values` (a store's Entries) as a backup file. Each value is written as the
// game reads it through `rules` (a value out of its range as the nearest legal
// one; NaN or the other kind, which read as never written, not at all), so
// every backup written can be read back; floats in the shortest decimal that
// reads back bit for bit.
SaveBackup WriteSaveBackup(const std::vector<StoredValue>& values,
                           std::span<const KeyRule> rules);

// The values of a backup file, sorted by key. False, `out` untouched and
// `error` one line "line N: what is wrong" at the first fault.
bool ReadSaveBackup(std::string_view bytes, std::span<const KeyRule> rules,
                    std::vector<StoredValue>& out, std::string& error);

// Reads at most kMaxSaveBackupBytes + 1 bytes of a regular file. False with
// `error` when it cannot be opened or read (the path is not in `error`), and
// `*missing` set when there is no such file.
bool ReadSaveBackupFile(const std::string& path, std::string& bytes, std::string& error,
                        bool* missing = nullptr);

}  // namespace engine
