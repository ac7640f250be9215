// Settings persisted in one SQLite file (WAL unless told otherwise). The whole
// table is cached in memory; Flush writes back only the changed keys, in one
// transaction. The file is trusted for nothing: its schema must be exactly
// ours, rows not in our format are ignored, and reading it has a work bound.
#include "engine/sqlite_settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/std_compat.h"
#include "engine/text_safety.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Bump together with a migration in Open() when the table changes.
constexpr int kSchemaVersion = 1;

// A float is kept as its 32-bit pattern in ivalue, so every value (NaN and
// -0 included; SQLite turns NaN into NULL) reads back bit for bit. fvalue is
// only a readable copy for people looking at the file. The text is compared
// with the file's schema letter for letter.
constexpr const char* kCreateTable =
    "CREATE TABLE settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1)),"  // 0 int, 1 float
    " ivalue INTEGER NOT NULL,"
    " fvalue REAL"
    ") WITHOUT ROWID";

constexpr const char* kSelectAll = "SELECT key, kind, ivalue FROM settings";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO settings(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4)";

// A flush that failed is retried this many Flush calls later (about 8 s of
// ticks), so a full disk does not cost a transaction every frame.
constexpr int kRetrySpacing = 1024;
// The progress handler runs every this many VM steps.
constexpr int kStepsPerCall = 1000;
// A settings file holds a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Keys longer than this are not the game's; such rows are ignored.
constexpr int kMaxKeyBytes = 1024;

bool IsBadFileCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         primary == SQLITE_INTERRUPT;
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
  std::string head;
  ReadFailure failure;
  if (!ReadFileStart(file.string(), sizeof kMagic, head, failure, false)) return false;
  return head.empty() || (head.size() == sizeof kMagic &&
                          std::memcmp(head.data(), kMagic, sizeof kMagic) == 0);
}

// A store reached through a symbolic link is the file it points at: opened,
// written and set aside there, its journals beside it, by the same rules.
std::string ThroughLinks(const std::string& path) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.string();  // a loop ends at a link, which the no-follow open refuses
}

bool MayPass(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_BUSY ||
         primary == SQLITE_LOCKED;
}

// The file and its journals for the owner only; files of someone else are
// left alone (chmod would fail on them anyway).
void KeepOwnerOnly(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string f = path + suffix;
    struct stat st {};
    if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
      ::chmod(f.c_str(), st.st_mode & 0700);
    }
  }
}

// An empty file made by us, so that SQLite (which copies the database's mode
// to its -wal and -shm) starts from 0600 whatever the umask.
bool CreateOwnerOnlyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST;
  ::fchmod(fd, 0600);
  ::close(fd);
  return true;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// SQLite's messages (an integrity report above all) may span lines.
std::string Short(std::string_view text) {
  constexpr std::size_t kMax = 160;
  std::string out = Printable(text.substr(0, kMax));
  if (text.size() > kMax) out += "...";
  return out;
}

std::string Errmsg(sqlite3* db) { return Short(db ? sqlite3_errmsg(db) : "out of memory"); }

// "file:" URI of a path, for the immutable read.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

int OnProgress(void* store) { return static_cast<SqliteSettingsStore*>(store)->OutOfSteps(); }

// The file's schema cannot run code, be a view or reach outside it.
void Harden(sqlite3* db, SqliteSettingsStore* store) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_progress_handler(db, kStepsPerCall, &OnProgress, store);
  sqlite3_busy_timeout(db, 200);
}

// Runs a one-row statement and returns its first column as text.
int OneText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  out->clear();
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st, 0);
    if (text) out->assign(reinterpret_cast<const char*>(text));
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

// "" when the file's schema is our table alone (or nothing at all, `*empty`),
// else what is wrong with it. Returns the SQLite code of a failed read.
int CheckSchema(sqlite3* db, bool* empty, std::string* wrong) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  int rows = 0;
  wrong->clear();
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++rows;
    auto col = [st](int i) {
      const auto* t = sqlite3_column_text(st, i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    const bool ours = col(0) == "table" && col(1) == "settings" && col(2) == kCreateTable;
    if (!ours && wrong->empty()) *wrong = "it holds " + col(0) + " '" + Short(col(1)) + "'";
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return rc;
  *empty = rows == 0;
  if (wrong->empty() && rows == 0) return SQLITE_OK;
  if (wrong->empty() && rows > 1) *wrong = "it holds more than the settings table";
  return SQLITE_OK;
}

// Loads every row that is in the game's format; the others are counted and
// named in `ignored` (they stay in the file until the game writes the key).
int LoadRows(sqlite3* db, MemorySettingsStore& cache, std::string* ignored, std::string* why) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    *why = "no settings table (" + Errmsg(db) + ")";
    return SQLITE_FORMAT;
  }
  int skipped = 0;
  std::string names;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    StoredValue v;
    const bool keyOk =
        sqlite3_column_type(st, 0) == SQLITE_TEXT && sqlite3_column_bytes(st, 0) <= kMaxKeyBytes;
    if (keyOk) {
      const auto* text = sqlite3_column_text(st, 0);
      v.key.assign(reinterpret_cast<const char*>(text),
                   static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    }
    const bool kindOk = sqlite3_column_type(st, 1) == SQLITE_INTEGER &&
                        (sqlite3_column_int64(st, 1) == 0 || sqlite3_column_int64(st, 1) == 1);
    const bool valueOk = sqlite3_column_type(st, 2) == SQLITE_INTEGER;
    const std::int64_t raw = valueOk ? sqlite3_column_int64(st, 2) : 0;
    bool ok = keyOk && kindOk && valueOk;
    if (ok && sqlite3_column_int64(st, 1) == 1) {
      // A float's bit pattern: anything outside 32 bits is not one.
      ok = raw >= 0 && raw <= std::int64_t{std::numeric_limits<std::uint32_t>::max()};
      v.kind = StoredValue::Kind::Float;
      v.f = BitCast<float>(static_cast<std::uint32_t>(raw));
    } else if (ok) {
      // Read in full, then narrowed: a value beyond the 32-bit range saturates
      // instead of keeping its low bits.
      v.kind = StoredValue::Kind::Int;
      constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
      constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
      v.i = static_cast<std::int32_t>(raw < lo ? lo : raw > hi ? hi : raw);
    }
    if (ok) {
      cache.Load(v);
      continue;
    }
    if (++skipped <= 3) {
      if (!names.empty()) names += ", ";
      // Appended piece by piece: GCC 12's -O3 -Wrestrict misreads "'" + s + "'".
      if (keyOk) {
        names += '\'';
        names += Short(std::string_view(v.key).substr(0, 40));
        names += '\'';
      } else {
        names += "a row without a usable key";
      }
    }
  }
  if (rc != SQLITE_DONE) *why = Errmsg(db);
  sqlite3_finalize(st);
  if (skipped > 0) {
    *ignored = std::to_string(skipped) +
               (skipped == 1 ? " stored value is" : " stored values are") +
               " not in the game's format and read as never written (" + names +
               (skipped > 3 ? ", ..." : "") + "); the file keeps them until the game writes them";
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::string path, Log& log, SqliteStoreOptions options)
    : path_(std::move(path)), log_(log), options_(std::move(options)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
  retryIn_ = 0;  // the last chance to keep this run's changes
  closing_ = true;
  Flush();
  Close();
}

bool SqliteSettingsStore::OutOfSteps() { return --stepsLeft_ < 0; }

void SqliteSettingsStore::Close(bool checkpoint) {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_ && !checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

std::string SqliteSettingsStore::NotPlain() const {
  const FileKind kind = KindOfPath(path_, false);
  if (kind != FileKind::Missing && kind != FileKind::Plain)
    return std::string("it is ") + KindText(kind) + ", not a plain file";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const FileKind k = KindOfPath(path_ + suffix, false);
    if (k != FileKind::Missing && k != FileKind::Plain)
      return Short(path_ + suffix) + " beside it is " + KindText(k) + ", not a journal it can use";
  }
  return {};
}

// Checks a database (schema, version, integrity) and loads its rows into the
// cache. Only reads: a file that turns out not to be ours is set aside exactly
// as it was found.
SqliteSettingsStore::OpenResult SqliteSettingsStore::Read(sqlite3* db, bool* fresh,
                                                          std::string* why) {
  stepsLeft_ = options_.readSteps / kStepsPerCall;
  auto failed = [&](int rc) {
    if ((rc & 0xff) == SQLITE_INTERRUPT) {
      *why = "reading it takes far longer than a settings file can";
      return OpenResult::BadFile;
    }
    *why = Errmsg(db);
    return IsCannotWriteCode(rc) && !IsBadFileCode(rc) ? OpenResult::CannotWrite
                                                       : OpenResult::BadFile;
  };
  // The first statement that reads the header tells a non-database apart.
  bool empty = false;
  std::string wrong;
  int rc = CheckSchema(db, &empty, &wrong);
  if (rc != SQLITE_OK) return failed(rc);
  std::string version;
  rc = OneText(db, "PRAGMA user_version", &version);
  if (rc != SQLITE_OK) return failed(rc);
  *fresh = empty && version == "0";
  if (!*fresh) {
    if (!wrong.empty()) {
      *why = "not the game's settings: " + wrong;
      return OpenResult::BadFile;
    }
    if (version != std::to_string(kSchemaVersion)) {
      *why = "schema version " + Short(version) + ", expected " + std::to_string(kSchemaVersion);
      return OpenResult::BadFile;
    }
  }
  // The full check, on an empty-looking file too (its pages may be damaged):
  // quick_check misses rows out of key order, which make a written value
  // disappear behind an older row. A row that breaks the kind CHECK is one
  // bad row, not a bad file: the loader skips it.
  std::string check;
  sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
  rc = OneText(db, "PRAGMA integrity_check", &check);
  sqlite3_exec(db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    *why = "integrity check failed: " + Short(check);
    return OpenResult::BadFile;
  }
  if (*fresh) return OpenResult::Ok;
  MemorySettingsStore loaded;
  std::string ignored;
  rc = LoadRows(db, loaded, &ignored, why);
  if (rc == SQLITE_FORMAT) return OpenResult::BadFile;
  if (rc != SQLITE_OK) return failed(rc);
  cache_ = std::move(loaded);
  ignored_ = std::move(ignored);
  return OpenResult::Ok;
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(std::string* why) {
  Close();
  cache_ = MemorySettingsStore{};
  ignored_.clear();
  wal_ = false;
  mayReopen_ = journalUnusable_ = false;
  if (const FileKind kind = KindOfPath(path_, false);
      kind != FileKind::Missing && kind != FileKind::Plain) {
    *why = std::string("it is ") + KindText(kind) + ", not a plain file";
    return OpenResult::NotAFile;
  }
  if (std::string odd = NotPlain(); !odd.empty()) {
    *why = std::move(odd);
    journalUnusable_ = true;
    return OpenResult::CannotWrite;
  }
  walFound_ = KindOfPath(path_ + "-wal", false) == FileKind::Plain;
  shmFound_ = KindOfPath(path_ + "-shm", false) == FileKind::Plain;

  fs::path file(path_);
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  if (!MakeOwnerOnlyFolders(folder.string()) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    *why = "folder " + Short(folder.string()) + " cannot be written";
    return OpenResult::CannotWrite;
  }
  if (fs::exists(file, ec)) {
    if (::access(file.c_str(), R_OK) != 0) {
      *why = "file cannot be read";
      return OpenResult::BadFile;
    }
    if (fs::file_size(file, ec) > kMaxFileBytes && !ec) {
      *why = "file is far larger than a settings file can be";
      return OpenResult::BadFile;
    }
    // Checked before SQLite sees the file: opening a non-database makes it
    // delete the -wal beside it, which we want to keep with the bad file.
    if (!LooksLikeSqlite(file)) {
      *why = "file is not a database";
      return OpenResult::BadFile;
    }
    KeepOwnerOnly(path_);
  } else if (!CreateOwnerOnlyFile(path_)) {
    mayReopen_ = errno == ENOSPC || errno == EDQUOT;
    *why = "cannot create the file (" + Short(std::strerror(errno)) + ")";
    return OpenResult::CannotWrite;
  }

  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, vfs);
  if (rc != SQLITE_OK) {
    *why = db_ ? Errmsg(db_) : Short(sqlite3_errstr(rc));
    mayReopen_ = MayPass(rc);
    return IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::CannotWrite;
  }
  Harden(db_, this);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = "file is write-protected";
    return OpenResult::CannotWrite;
  }

  bool fresh = false;
  if (const OpenResult r = Read(db_, &fresh, why); r != OpenResult::Ok) {
    mayReopen_ = r == OpenResult::CannotWrite;
    return r;
  }

  std::string mode = options_.journalMode;
  for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (mode != "wal" && mode != "delete" && mode != "truncate" && mode != "persist" &&
      mode != "memory") {
    mode = "wal";
  }
  std::string got;
  rc = OneText(db_, ("PRAGMA journal_mode=" + mode).c_str(), &got);
  if (rc != SQLITE_OK) {
    *why = "cannot set the journal mode: " + Errmsg(db_);
    mayReopen_ = MayPass(rc);
    return OpenResult::CannotWrite;
  }
  wal_ = got == "wal";
  if (fresh) {
    // Table and version in one transaction: a kill in between must not leave
    // a file that looks like someone else's.
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                               "; COMMIT;";
    char* err = nullptr;
    rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      *why = "cannot create the table: " + Short(err ? err : sqlite3_errstr(rc));
      sqlite3_free(err);
      mayReopen_ = MayPass(rc);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::CannotWrite;
    }
    Checkpoint();
  }
  if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
    *why = "no settings table (" + Errmsg(db_) + ")";
    return fresh ? OpenResult::CannotWrite : OpenResult::BadFile;
  }
  // Whether a write can start is only known once the header was read (a
  // newer file format is read-only to this SQLite): asked now, not at the
  // first write-back, so the run says at once that it cannot save.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = "its file format is read-only to this build";
    return OpenResult::CannotWrite;
  }
  return OpenResult::Ok;
}

bool SqliteSettingsStore::Reopen() {
  MemorySettingsStore kept = std::move(cache_);  // the file's values and this session's changes
  std::string why;
  const OpenResult r = Open(&why);
  if (r != OpenResult::Ok) {
    const bool again = mayReopen_;
    Close(false);
    cache_ = std::move(kept);
    // Only a failure that may pass is tried again; a file that went bad meanwhile is left alone.
    mayReopen_ = again;
    return false;
  }
  // What the file holds is what the session started from; its changes go on top.
  cache_ = std::move(kept);
  ignored_.clear();
  mayReopen_ = false;
  log_.Line("settings: " + Short(path_) + " can be written again; this run's progress is saved");
  return true;
}

bool SqliteSettingsStore::LoadReadOnly(std::string* note, std::string* why, bool untouched) {
  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  auto attempt = [&](const std::string& name, int flags) {
    sqlite3* db = nullptr;
    bool fresh = false;
    std::string failed;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, vfs);
    bool ok = rc == SQLITE_OK;
    if (ok) {
      Harden(db, this);
      ok = Read(db, &fresh, &failed) == OpenResult::Ok;
    } else {
      failed = db ? Errmsg(db) : Short(sqlite3_errstr(rc));
    }
    if (!ok && why && why->empty()) *why = failed;
    sqlite3_close(db);  // also frees a handle whose open failed
    return ok;
  };
  if (KindOfPath(path_, false) != FileKind::Plain) {
    if (why && why->empty()) *why = "not a plain file";
    return false;
  }
  // A journal that is no plain file is never opened: only the file itself is read.
  const bool journalsPlain = NotPlain().empty();
  std::error_code ec;
  // Without a journal the file alone is the store: read as immutable, which
  // makes no -wal or -shm beside it.
  const bool alone = !fs::exists(path_ + "-wal", ec) && !fs::exists(path_ + "-journal", ec);
  if (!untouched && journalsPlain && !alone &&
      attempt(path_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW))
    return true;
  // WAL needs its shared-memory file, which a read-only folder cannot get.
  // Read as immutable instead: exact when the write-ahead log is empty.
  const bool walHasData = journalsPlain && fs::exists(path_ + "-wal", ec) &&
                          fs::file_size(path_ + "-wal", ec) > 0;
  if (!attempt(FileUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) return false;
  if (walHasData) *note = "; its newest changes, still in " + Short(path_) + "-wal, cannot be read";
  return true;
}

std::string SqliteSettingsStore::SetAside() {
  Close(false);
  const std::string base = path_ + ".corrupt-" + Stamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(path_, aside, ec);
  if (ec && fs::exists(path_)) return {};
  // Keep a journal next to its database so the pair can still be opened, as
  // it was found; the empty ones this open made go.
  for (const auto& [suffix, found] : {std::pair{"-wal", walFound_}, std::pair{"-shm", shmFound_}}) {
    if (fs::exists(path_ + suffix, ec)) {
      if (found) fs::rename(path_ + suffix, aside + suffix, ec);
      if (!found || ec) fs::remove(path_ + suffix, ec);  // must not meet the fresh file
    }
  }
  return aside;
}

void SqliteSettingsStore::Checkpoint() {
  // TRUNCATE leaves an empty -wal: the file never takes more room than one
  // write-back, which is what keeps saving possible on a nearly full disk.
  if (db_ && wal_) {
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
}

bool SqliteSettingsStore::Upsert(const StoredValue& v) {
  const bool isFloat = v.kind == StoredValue::Kind::Float;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, v.key.data(), static_cast<int>(v.key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, isFloat ? 1 : 0);
  if (isFloat) {
    sqlite3_bind_int64(upsert_, 3, BitCast<std::uint32_t>(v.f));
    sqlite3_bind_double(upsert_, 4, static_cast<double>(v.f));
  } else {
    sqlite3_bind_int(upsert_, 3, v.i);
    sqlite3_bind_null(upsert_, 4);
  }
  return sqlite3_step(upsert_) == SQLITE_DONE;
}

template <class Body>
bool SqliteSettingsStore::Transaction(Body body, std::string* why) {
  stepsLeft_ = options_.readSteps / kStepsPerCall;
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) ok = body();
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) return true;
  *why = Errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SqliteSettingsStore::WriteBack(std::string* why) {
  return Transaction(
      [&] {
        if (cache_.ErasedAll() &&
            sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK)
          return false;
        for (const std::string& key : cache_.ChangedKeys()) {
          const StoredValue* v = cache_.Find(key);
          if (v && !Upsert(*v)) return false;
        }
        return true;
      },
      why);
}

bool SqliteSettingsStore::ReplaceAll(const std::vector<StoredValue>& values, std::string* why) {
  if (!db_) {
    *why = "the store cannot be written this run";
    return false;
  }
  auto write = [&] {
    if (sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
    for (const StoredValue& v : values)
      if (!Upsert(v)) return false;
    return true;
  };
  bool ok = Transaction(write, why);
  if (!ok && wal_) {
    Checkpoint();  // a full disk: the -wal may hold the room this write needs
    ok = Transaction(write, why);
  }
  if (!ok) return false;
  ++commits_;
  // The cache holds what the file now holds; changes it still owed are
  // replaced with the rest. Its revision moves, so readers see the change.
  cache_.DeleteAll();
  for (const StoredValue& v : values) {
    if (v.kind == StoredValue::Kind::Int)
      cache_.SetInt(v.key, v.i);
    else
      cache_.SetFloat(v.key, v.f);
  }
  cache_.ClearChanged();
  ignored_.clear();
  retryIn_ = 0;
  writeFailed_ = false;
  Checkpoint();
  if (options_.afterWrite) options_.afterWrite();
  return true;
}

void SqliteSettingsStore::FlushNow() {
  retryIn_ = 0;
  Flush();
}

void SqliteSettingsStore::Flush() {
  if (!cache_.Changed()) return;
  if (!db_ && !mayReopen_) {
    cache_.ClearChanged();  // memory only: nothing to write, keep later calls free
    return;
  }
  if (retryIn_ > 0) {
    --retryIn_;
    return;
  }
  if (!db_ && !Reopen()) {
    if (closing_)
      log_.Line("settings: " + Short(path_) +
                " still cannot be written as the game closes; this run's changes are lost");
    retryIn_ = kRetrySpacing;
    return;
  }
  std::string why;
  bool ok = WriteBack(&why);
  if (!ok && wal_) {
    // A full disk: what the last checkpoint left in the -wal may be the room
    // this write needs.
    Checkpoint();
    ok = WriteBack(&why);
  }
  if (ok) {
    ++commits_;
    cache_.ClearChanged();
    writeFailed_ = false;
    Checkpoint();
    if (options_.afterWrite) options_.afterWrite();
    return;
  }
  retryIn_ = kRetrySpacing;
  if (closing_) {
    // No retry comes after this one: say so, even after an earlier warning.
    log_.Line("settings: cannot write " + Short(path_) + " (" + why +
              ") as the game closes; this run's last changes are lost");
  } else if (!writeFailed_) {
    log_.Line("settings: cannot write " + Short(path_) + " (" + why +
              "); changes are kept in memory and retried");
    writeFailed_ = true;
  }
}

bool ReadSqliteSettingsFile(const std::string& path, std::vector<StoredValue>& out,
                            std::string* why) {
  struct Quiet : Log {
    void Line(std::string_view) override {}
  } quiet;
  SqliteSettingsStore store(path, quiet);
  std::string note;
  why->clear();
  if (!LooksLikeSqlite(path)) {
    *why = ::access(path.c_str(), R_OK) != 0 ? Short(std::strerror(errno)) : "not a database";
    return false;
  }
  // Without a journal beside it (no game has it open, none crashed in a
  // write) the file alone is the store: read as immutable, which creates no
  // -wal or -shm beside it.
  std::error_code ec;
  const bool alone = !fs::exists(path + "-wal", ec) && !fs::exists(path + "-journal", ec);
  if (!store.LoadReadOnly(&note, why, alone)) return false;
  if (!note.empty()) {
    *why = note.substr(2);  // "; its newest changes ..."
    return false;
  }
  out = store.cache_.Entries();
  store.cache_ = MemorySettingsStore{};  // nothing for the destructor to write
  return true;
}

std::unique_ptr<SettingsStore> OpenSqliteSettingsStore(const std::string& path, Log& log,
                                                       const SqliteStoreOptions& options) {
  auto store = std::make_unique<SqliteSettingsStore>(ThroughLinks(path), log, options);
  const std::string shown = Short(path);
  std::string why;
  auto result = store->Open(&why);
  if (result == SqliteSettingsStore::OpenResult::NotAFile) {
    store->Close(false);
    log.Line("settings: " + shown + " is not opened (" + why +
             "); it is left as it is, the game runs in memory on fresh settings, and nothing "
             "will be saved this run");
    return store;
  }
  if (result == SqliteSettingsStore::OpenResult::BadFile) {
    // Not a checkpoint on the way out: a -wal that is not the file's own
    // would be merged into the copy set aside.
    store->Close(false);
    const std::string aside = store->SetAside();
    if (aside.empty()) {
      log.Line("settings: " + shown + " is unusable (" + why +
               ") and cannot be moved aside; this run keeps its settings in memory only and "
               "nothing will be saved");
      store->cache_ = MemorySettingsStore{};
      return store;
    }
    log.Line("settings: " + shown + " is unusable (" + why + "); moved it to " + Short(aside) +
             " and started fresh");
    result = store->Open(&why);
  }
  if (result != SqliteSettingsStore::OpenResult::Ok) {
    const bool retry = store->mayReopen_;
    store->Close(false);
    store->cache_ = MemorySettingsStore{};
    std::string note;
    const bool read = store->LoadReadOnly(&note, nullptr, store->journalUnusable_);
    if (!read) store->cache_ = MemorySettingsStore{};
    store->mayReopen_ = retry;
    log.Line("settings: cannot write " + shown + " (" + why + "); the game runs in memory on " +
             (read ? "the values the file holds" + note : std::string("fresh settings")) +
             (retry ? ", and tries the file again as it plays; nothing is saved until then"
                    : ", and nothing will be saved this run"));
  }
  if (!store->ignored_.empty()) log.Line("settings: " + shown + ": " + store->ignored_);
  return store;
}

}  // namespace engine
