// Persistent key -> int/float table shared by every scene; the only state that
// outlives a scene besides the race-wide static flags.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// One stored value. A key holds either an int or a float; reading it as the
// other kind reads as never written (0 / 0.0).
struct StoredValue {
  enum class Kind : std::uint8_t { Int, Float };
  std::string key;
  Kind kind = Kind::Int;
  std::int32_t i = 0;
  float f = 0.0f;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual std::int32_t GetInt(std::string_view key) const = 0;
  virtual float GetFloat(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void DeleteAll() = 0;

  // Every stored value, sorted by key (for dumps and tests).
  virtual std::vector<StoredValue> Entries() const = 0;

  // Called by the engine at the end of every tick, at every scene load and at
  // exit. Persistent backends write back what changed since the last call;
  // a call with nothing changed must cost nothing.
  virtual void Flush() {}
};

// Sorted flat table: lookups and rewrites of an existing key never allocate,
// which keeps per-frame picker writes allocation-free.
class MemorySettingsStore : public SettingsStore {
 public:
  std::int32_t GetInt(std::string_view key) const override;
  float GetFloat(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void DeleteAll() override;
  std::vector<StoredValue> Entries() const override;

  // True when a Set/DeleteAll since the last ClearChanged actually changed a
  // value (writing the value a key already holds is not a change).
  bool Changed() const { return changed_; }
  void ClearChanged();
  // Keys whose value changed since ClearChanged, and whether DeleteAll ran.
  // Built on demand (at flush time) so that a rewrite only sets a flag.
  const std::vector<std::string>& ChangedKeys() const;
  bool ErasedAll() const { return erasedAll_; }

  // Loads a value without marking it changed (used when reading from disk).
  void Load(const StoredValue& v);
  // The held value of a key, or nullptr; valid until the next Set/DeleteAll.
  const StoredValue* Find(std::string_view key) const;

 private:
  StoredValue* FindOrInsert(std::string_view key);
  void MarkChanged(const StoredValue* v);

  std::vector<StoredValue> values_;  // sorted by key
  std::vector<std::uint8_t> dirty_;  // parallel to values_: changed since ClearChanged
  mutable std::vector<std::string> changedKeys_;
  mutable bool changedKeysStale_ = false;
  bool changed_ = false;
  bool erasedAll_ = false;
};

// SQLite-backed store: values cached in a MemorySettingsStore and written back
// in one transaction per Flush that has changes. Never fatal: a corrupt,
// unreadable or wrong-schema file is set aside and replaced by a fresh one; a
// folder that cannot be written leaves the game running on memory only.
// Both cases log one clear line.
struct SqliteStoreOptions {
  // WAL on a disk. Memory where the folder is copied elsewhere whole after
  // each write-back (the browser's IndexedDB): there the copy is the commit.
  enum class Journal { Wal, Memory } journal = Journal::Wal;
  std::function<void()> afterWrite;  // after each write-back that committed
};
std::unique_ptr<SettingsStore> OpenSqliteSettingsStore(const std::string& path, Log& log,
                                                       SqliteStoreOptions options = {});

// The per-user data folder used until the front end passes its own path:
// $XDG_DATA_HOME/<game>/ or ~/.local/share/<game>/ (created when missing).
std::string DefaultDataFolder(std::string_view game);

}  // namespace engine
