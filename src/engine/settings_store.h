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
  // The held value of a key, or nullptr; valid until the next write. Tells a
  // key that holds the other kind apart from one never written.
  virtual const StoredValue* Find(std::string_view key) const = 0;

  // Called by the engine at the end of every tick, at every scene load and at
  // exit. Persistent backends write back what changed since the last call;
  // a call with nothing changed must cost nothing.
  virtual void Flush() {}
  // The same, when the game is about to go to the background or quit: a
  // write held back after a failure is tried now, as there may be no later.
  virtual void FlushNow() { Flush(); }

  // Everything stored replaced by `values` (one per key) in one write-back:
  // all of them or, when that write fails, none, the store keeping what it
  // held. False with `why` when nothing was replaced.
  virtual bool ReplaceAll(const std::vector<StoredValue>& values, std::string* why);

  // Goes up with every real change of what is stored (writing the value a key
  // already holds is none), so a reader that remembers it knows when nothing
  // has moved since. 0: this store does not keep count.
  virtual std::uint64_t Revision() const { return 0; }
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
  std::uint64_t Revision() const override { return revision_; }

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
  const StoredValue* Find(std::string_view key) const override;

 private:
  StoredValue* FindOrInsert(std::string_view key);
  void MarkChanged(const StoredValue* v);

  std::vector<StoredValue> values_;  // sorted by key
  std::vector<std::uint8_t> dirty_;  // parallel to values_: changed since ClearChanged
  mutable std::vector<std::string> changedKeys_;
  mutable bool changedKeysStale_ = false;
  bool changed_ = false;
  bool erasedAll_ = false;
  std::uint64_t revision_ = 1;
};

struct SqliteStoreOptions {
  // SQLite journal mode of the file. WAL is checkpointed after every write-back
  // so it stays small; a file system where WAL cannot work picks another
  // ("DELETE", "TRUNCATE", "PERSIST" or "MEMORY").
  std::string journalMode = "WAL";
  // SQLite VFS to open the file through; empty is SQLite's default.
  std::string vfs;
  // Work (SQLite VM steps) that checking and reading a file may take before it
  // counts as unusable: a real store needs a tiny fraction of it.
  long long readSteps = 50'000'000;
  // After each write-back that committed: where the folder is copied elsewhere
  // whole (the browser's IndexedDB), the copy is taken here.
  std::function<void()> afterWrite;
};

// SQLite-backed store: values cached in a MemorySettingsStore and written back
// in one transaction per Flush that has changes. Never fatal: a corrupt,
// unreadable, foreign or wrong-schema file is set aside and replaced by a fresh
// one; a file or folder that cannot be written is read, and the game runs on
// its values in memory. Each case logs one line.
std::unique_ptr<SettingsStore> OpenSqliteSettingsStore(const std::string& path, Log& log,
                                                       const SqliteStoreOptions& options = {});

// Creates the missing folders of `folder` for the owner only (0700, whatever
// the umask); folders that exist are left as they are. False if it cannot.
bool MakeOwnerOnlyFolders(const std::string& folder);

// The per-user data folder used until the front end passes its own path:
// $XDG_DATA_HOME/<game>/ or ~/.local/share/<game>/ (created when missing).
std::string DefaultDataFolder(std::string_view game);

// The folder SDL_GetPrefPath(org, app) gives on Linux, built by SDL's rule:
// $XDG_DATA_HOME/org/app/ when that is set, else $HOME/.local/share/org/app/;
// empty when neither is. For tools that reach the window's files without
// SDL. Creates nothing.
std::string SdlPreferenceFolder(std::string_view org, std::string_view app);

}  // namespace engine
