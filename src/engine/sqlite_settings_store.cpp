// Settings persisted in one SQLite file (WAL, or a memory journal where the
// folder is copied whole after each write-back). The whole table is cached in
// memory; Flush writes back only the changed keys, in one transaction.
#include "engine/sqlite_settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/std_compat.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Bump together with a migration in Open() when the table changes.
constexpr int kSchemaVersion = 1;

// A float is kept as its 32-bit pattern in ivalue, so every value (NaN and
// -0 included; SQLite turns NaN into NULL) reads back bit for bit. fvalue is
// only a readable copy for people looking at the file.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1)),"  // 0 int, 1 float
    " ivalue INTEGER NOT NULL,"
    " fvalue REAL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

constexpr const char* kSelectAll = "SELECT key, kind, ivalue FROM settings";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO settings(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4)";

// A flush that failed is retried this many Flush calls later (about 8 s of
// ticks), so a full disk does not cost a transaction every frame.
constexpr int kRetrySpacing = 1024;

bool IsBadFileCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool IsCannotWriteCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_BUSY ||
         primary == SQLITE_LOCKED;
}

// An empty file is a fresh database to SQLite; anything else must start with
// the SQLite header.
bool LooksLikeSqlite(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // and its NUL: 16 bytes
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char head[sizeof kMagic] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0);
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Loads every row of an open, checked database into `cache`. Returns the
// SQLite result code of the first failure, SQLITE_OK when all rows loaded.
int LoadRows(sqlite3* db, MemorySettingsStore& cache, std::string* why) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    if (why) *why = std::string("no settings table (") + sqlite3_errmsg(db) + ")";
    return SQLITE_FORMAT;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    StoredValue v;
    const auto* text = sqlite3_column_text(st, 0);
    if (!text) continue;
    v.key.assign(reinterpret_cast<const char*>(text),
                 static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    if (sqlite3_column_int(st, 1) == 1) {
      v.kind = StoredValue::Kind::Float;
      v.f = BitCast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(st, 2)));
    } else {
      v.kind = StoredValue::Kind::Int;
      v.i = sqlite3_column_int(st, 2);
    }
    cache.Load(v);
  }
  if (rc != SQLITE_DONE && why) *why = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs a one-row pragma and returns its first column as text ("" on failure).
int PragmaText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st, 0);
    *out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out->clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::string path, Log& log)
    : path_(std::move(path)), log_(log) {}

SqliteSettingsStore::~SqliteSettingsStore() {
  retryIn_ = 0;  // the last chance to keep this run's changes
  Flush();
  Close();
}

void SqliteSettingsStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(std::string* why) {
  Close();
  cache_ = MemorySettingsStore{};

  fs::path file(path_);
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    *why = "folder " + folder.string() + " cannot be written";
    return OpenResult::CannotWrite;
  }
  if (fs::exists(file, ec)) {
    if (::access(file.c_str(), R_OK) != 0) {
      *why = "file cannot be read";
      return OpenResult::BadFile;
    }
    // Checked before SQLite sees the file: opening a non-database makes it
    // delete the -wal beside it, which we want to keep with the bad file.
    if (!LooksLikeSqlite(file)) {
      *why = "file is not a database";
      return OpenResult::BadFile;
    }
  }

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::CannotWrite;
  }
  sqlite3_busy_timeout(db_, 200);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = "file is write-protected";
    return OpenResult::CannotWrite;
  }

  // Everything up to the schema check only reads, so a file that turns out
  // not to be ours is set aside exactly as it was found. The first statement
  // that reads the header tells a non-database apart.
  std::string check;
  rc = PragmaText(db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return IsCannotWriteCode(rc) && !IsBadFileCode(rc) ? OpenResult::CannotWrite
                                                       : OpenResult::BadFile;
  }
  if (check != "ok") {
    *why = "integrity check failed: " + check;
    return OpenResult::BadFile;
  }

  std::string version;
  rc = PragmaText(db_, "PRAGMA user_version", &version);
  std::string tables;
  if (rc == SQLITE_OK) rc = PragmaText(db_, "SELECT count(*) FROM sqlite_master", &tables);
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return OpenResult::BadFile;
  }
  const bool fresh = version == "0" && tables == "0";
  if (!fresh && version != std::to_string(kSchemaVersion)) {
    *why = "schema version " + version + ", expected " + std::to_string(kSchemaVersion);
    return OpenResult::BadFile;
  }
  auto prepareUpsert = [this, why] {
    if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) == SQLITE_OK) return true;
    *why = std::string("no settings table (") + sqlite3_errmsg(db_) + ")";
    return false;
  };
  if (!fresh) {
    rc = LoadRows(db_, cache_, why);
    if (rc != SQLITE_OK || !prepareUpsert()) return OpenResult::BadFile;
  }

  const bool wal = options_.journal == SqliteStoreOptions::Journal::Wal;
  std::string mode;
  rc = PragmaText(db_, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=MEMORY", &mode);
  if (rc != SQLITE_OK) {
    *why = std::string("cannot switch the journal to ") + (wal ? "WAL: " : "memory: ") +
           sqlite3_errmsg(db_);
    return OpenResult::CannotWrite;
  }
  if (fresh) {
    char* err = nullptr;
    rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      *why = std::string("cannot create the table: ") + (err ? err : sqlite3_errstr(rc));
      sqlite3_free(err);
      return IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::CannotWrite;
    }
    if (!prepareUpsert()) return OpenResult::CannotWrite;
  }
  return OpenResult::Ok;
}

void SqliteSettingsStore::LoadReadOnly() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    std::string version;
    if (PragmaText(db, "PRAGMA user_version", &version) == SQLITE_OK &&
        version == std::to_string(kSchemaVersion)) {
      MemorySettingsStore loaded;
      if (LoadRows(db, loaded, nullptr) == SQLITE_OK) cache_ = std::move(loaded);
    }
  }
  sqlite3_close(db);  // also frees a handle whose open failed
}

std::string SqliteSettingsStore::SetAside() {
  Close();
  const std::string base = path_ + ".corrupt-" + Stamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(path_, aside, ec);
  if (ec && fs::exists(path_)) return {};
  // Keep a journal next to its database so the pair can still be opened.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (fs::exists(path_ + suffix, ec)) {
      fs::rename(path_ + suffix, aside + suffix, ec);
      if (ec) fs::remove(path_ + suffix, ec);  // a stale journal must not meet the fresh file
    }
  }
  return aside;
}

void SqliteSettingsStore::Flush() {
  if (!cache_.Changed()) return;
  if (!db_) {
    cache_.ClearChanged();  // memory only: nothing to write, keep later calls free
    return;
  }
  if (retryIn_ > 0) {
    --retryIn_;
    return;
  }

  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && cache_.ErasedAll()) {
    ok = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  for (const std::string& key : cache_.ChangedKeys()) {
    if (!ok) break;
    const StoredValue* v = cache_.Find(key);
    if (!v) continue;
    const bool isFloat = v->kind == StoredValue::Kind::Float;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, v->key.data(), static_cast<int>(v->key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, isFloat ? 1 : 0);
    if (isFloat) {
      sqlite3_bind_int64(upsert_, 3, BitCast<std::uint32_t>(v->f));
      sqlite3_bind_double(upsert_, 4, static_cast<double>(v->f));
    } else {
      sqlite3_bind_int(upsert_, 3, v->i);
      sqlite3_bind_null(upsert_, 4);
    }
    ok = sqlite3_step(upsert_) == SQLITE_DONE;
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;

  if (ok) {
    ++commits_;
    cache_.ClearChanged();
    writeFailed_ = false;
    if (options_.afterWrite) options_.afterWrite();
    return;
  }
  const std::string why = sqlite3_errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  retryIn_ = kRetrySpacing;
  if (!writeFailed_) {
    log_.Line("settings: cannot write " + path_ + " (" + why +
              "); changes are kept in memory and retried");
    writeFailed_ = true;
  }
}

std::unique_ptr<SettingsStore> OpenSqliteSettingsStore(const std::string& path, Log& log,
                                                       SqliteStoreOptions options) {
  auto store = std::make_unique<SqliteSettingsStore>(path, log);
  store->options_ = std::move(options);
  std::string why;
  auto result = store->Open(&why);
  if (result == SqliteSettingsStore::OpenResult::BadFile) {
    store->Close();
    const std::string aside = store->SetAside();
    if (aside.empty()) {
      log.Line("settings: " + path + " is unusable (" + why +
               ") and cannot be moved aside; this run keeps its settings in memory only");
      store->cache_ = MemorySettingsStore{};
      return store;
    }
    log.Line("settings: " + path + " is unusable (" + why + "); moved it to " + aside +
             " and started fresh");
    result = store->Open(&why);
  }
  if (result != SqliteSettingsStore::OpenResult::Ok) {
    store->Close();
    store->cache_ = MemorySettingsStore{};
    store->LoadReadOnly();
    log.Line("settings: cannot write " + path + " (" + why +
             "); this run keeps its settings in memory only");
  }
  return store;
}

}  // namespace engine
