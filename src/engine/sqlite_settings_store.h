// The SQLite backend behind OpenSqliteSettingsStore, visible so that tests and
// tools can ask whether it persists and how often it wrote.
#pragma once

#include <memory>
#include <string>

#include "engine/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Every value of a store file in the game's format, read without writing
// anything (no journal set up, a bad file left where it is). False with `why`
// when the file cannot be read whole.
bool ReadSqliteSettingsFile(const std::string& path, std::vector<StoredValue>& out,
                            std::string* why);

class SqliteSettingsStore : public SettingsStore {
 public:
  // Use OpenSqliteSettingsStore; it handles bad files and unwritable folders.
  SqliteSettingsStore(std::string path, Log& log, SqliteStoreOptions options = {});
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::int32_t GetInt(std::string_view key) const override { return cache_.GetInt(key); }
  float GetFloat(std::string_view key) const override { return cache_.GetFloat(key); }
  void SetInt(std::string_view key, std::int32_t value) override { cache_.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { cache_.SetFloat(key, value); }
  void DeleteAll() override { cache_.DeleteAll(); }
  std::vector<StoredValue> Entries() const override { return cache_.Entries(); }
  const StoredValue* Find(std::string_view key) const override { return cache_.Find(key); }
  void Flush() override;
  void FlushNow() override;
  // One transaction that empties the table (rows not in the game's format
  // too) and writes `values`; on failure the file and the cache stay as they were.
  bool ReplaceAll(const std::vector<StoredValue>& values, std::string* why) override;
  std::uint64_t Revision() const override { return cache_.Revision(); }

  // False when the run keeps its settings in memory only.
  bool Persistent() const { return db_ != nullptr; }
  // True while what the game writes reaches the file: persistent, and no
  // write held back by a failure.
  bool Saving() const { return db_ != nullptr && !writeFailed_; }
  // Not saving now, but trying again as the game runs (a full disk).
  bool TryingAgain() const { return !Saving() && (mayReopen_ || db_ != nullptr); }
  // Write-back transactions committed since open (Flush and ReplaceAll).
  int Commits() const { return commits_; }
  // True when the next Flush will write (changes held, no retry pause).
  bool WritePending() const { return db_ && cache_.Changed() && retryIn_ == 0; }
  const std::string& Path() const { return path_; }

  // Called by SQLite's progress handler; true stops the statement.
  bool OutOfSteps();

 private:
  friend std::unique_ptr<SettingsStore> OpenSqliteSettingsStore(const std::string&, Log&,
                                                                const SqliteStoreOptions&);
  friend bool ReadSqliteSettingsFile(const std::string&, std::vector<StoredValue>&, std::string*);
  enum class OpenResult { Ok, BadFile, CannotWrite, NotAFile };

  OpenResult Open(std::string* why);
  // "" when the file and its journals are plain files (or missing), else why
  // not; such a store is never opened (a FIFO would hang it, a device be renamed).
  std::string NotPlain() const;
  // Tries the open again after a failure that may pass (a full disk), keeping
  // this session's values; true when the file is the store again.
  bool Reopen();
  // Reads a store it may not write; false when nothing could be read.
  // `untouched`: straight to the immutable read, which leaves no file beside it.
  bool LoadReadOnly(std::string* note, std::string* why = nullptr, bool untouched = false);
  OpenResult Read(sqlite3* db, bool* fresh, std::string* why);
  bool WriteBack(std::string* why);
  bool Upsert(const StoredValue& v);
  // BEGIN, `body`, COMMIT; rolled back with `why` when any step fails.
  template <class Body>
  bool Transaction(Body body, std::string* why);
  void Checkpoint();
  // `checkpoint` false: the -wal stays as it is, not merged into the file
  // (a file being set aside keeps what it was, and a foreign -wal stays apart).
  void Close(bool checkpoint = true);
  std::string SetAside();

  std::string path_;
  Log& log_;
  SqliteStoreOptions options_;
  MemorySettingsStore cache_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  long long stepsLeft_ = 0;  // progress-handler calls left for the current read
  bool wal_ = false;         // the file is in WAL mode
  int commits_ = 0;
  int retryIn_ = 0;           // Flush calls to skip after a failed write
  bool writeFailed_ = false;  // logged once until a write succeeds again
  bool closing_ = false;      // the destructor's write-back: no retry after it
  bool mayReopen_ = false;    // the open failed for a reason that may pass (a full disk)
  bool journalUnusable_ = false;  // a -wal, -shm or -journal that is no plain file
  bool walFound_ = false, shmFound_ = false;  // beside the file before this open made them
  std::string ignored_;       // rows not in the game's format, for the open message
};

}  // namespace engine
