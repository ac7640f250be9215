// Both store backends answer one table of cases; the SQLite one also has to
// survive reopening, bad files and folders it cannot write.
#include "engine/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/store_files.h"
#include "engine/log.h"
#include "engine/sqlite_settings_store.h"

namespace fs = std::filesystem;

// Counts heap allocations so the rewrite path can be shown allocation-free.
// (If another test of this binary needs the same, move this to tests/common.)
namespace {
// Atomic because the replaced operator new below serves the whole test binary, on whichever thread
// allocates. Its constant initialisation also lets allocations made during static start-up be
// counted.
std::atomic<long> gAllocations{0};
}

#pragma GCC diagnostic push
// GCC pairs the malloc inside operator new with the free below and objects.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  // Counted before the attempt, so a failed allocation counts as well. The default array form of
  // new ends up here too.
  ++gAllocations;
  // malloc(0) may return null, which would look like exhausted memory and throw; asking for one
  // byte keeps zero-size requests valid.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms have to be replaced together with operator new: the memory comes from malloc, so it
// must go back through free. The sized form has no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::CaptureLog;
using engine::MemorySettingsStore;
using engine::SettingsStore;
using engine::SqliteSettingsStore;
using engine::StoredValue;

using store_files::ReadBytes;
using store_files::RunSql;
using store_files::TempDir;
using store_files::WriteBytes;

// ---- one table of cases, both backends --------------------------------------

struct MemoryBackend {
  std::unique_ptr<SettingsStore> Open(const fs::path&, CaptureLog&) {
    // Folder and log are ignored; the parameters exist so the fixture can call each backend the
    // same way.
    return std::make_unique<MemorySettingsStore>();
  }
  // Memory keeps living: "reopening" hands the same store back.
  std::unique_ptr<SettingsStore> Reopen(std::unique_ptr<SettingsStore> s, const fs::path&,
                                        CaptureLog&) {
    return s;
  }
};

// Opens the file with the default options. Open and Reopen derive the same path from the folder,
// so a reopened store finds what the closed one wrote.
struct SqliteBackend {
  std::unique_ptr<SettingsStore> Open(const fs::path& dir, CaptureLog& log) {
    return engine::OpenSqliteSettingsStore((dir / "settings.db").string(), log);
  }
  // Closing without an explicit Flush: destruction must write back too.
  std::unique_ptr<SettingsStore> Reopen(std::unique_ptr<SettingsStore> s, const fs::path& dir,
                                        CaptureLog& log) {
    // The old store has to be gone before Open runs: its destructor writes the pending values, and
    // the new store must read the file after that.
    s.reset();
    return Open(dir, log);
  }
};

// Fixture shared by the typed cases. A test writes through store, calls Reopened, and checks what
// comes back, so the same body tests plain memory and a full trip through the file.
template <class Backend>
class StoreCases : public ::testing::Test {
 protected:
  void SetUp() override { store = backend.Open(dir.path(), log); }
  // Every check runs after the values went through a close and reopen.
  SettingsStore& Reopened() {
    // The move leaves store null until the new one is assigned. On the SQLite backends a reference
    // taken before this call dangles afterwards, so cases read through the returned reference or
    // through store again.
    store = backend.Reopen(std::move(store), dir.path(), log);
    return *store;
  }

  // Declaration order matters: members are destroyed in reverse, so store closes first, while the
  // log and the folder it was opened with still exist.
  TempDir dir;
  CaptureLog log;
  Backend backend;
  std::unique_ptr<SettingsStore> store;
};

// The browser's store: the file is copied whole after each write-back, so it
// journals in memory; every case must hold there too.
struct SqliteMemoryJournalBackend {
  std::unique_ptr<SettingsStore> Open(const fs::path& dir, CaptureLog& log) {
    // Only the journal mode differs from SqliteBackend; the other options keep their defaults.
    engine::SqliteStoreOptions o;
    o.journalMode = "MEMORY";
    return engine::OpenSqliteSettingsStore((dir / "settings.db").string(), log, o);
  }
  std::unique_ptr<SettingsStore> Reopen(std::unique_ptr<SettingsStore> s, const fs::path& dir,
                                        CaptureLog& log) {
    // Same order as in SqliteBackend: write back and close first, then open.
    s.reset();
    return Open(dir, log);
  }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, SqliteMemoryJournalBackend>;
// Each TYPED_TEST below runs once per backend, with a new fixture and therefore a new folder and
// store.
TYPED_TEST_SUITE(StoreCases, Backends);

// The revision moves with every real change and with nothing else, on every
// backend (the menu's per-frame loaders skip their reload on it).
TYPED_TEST(StoreCases, RevisionMovesWithEveryRealChangeOnly) {
  // The steps share one store and build on each other: "the same int" is only a rewrite because
  // the step before stored 3. Reordering them changes which ones should move the revision. The
  // negative zero step needs a bitwise comparison in the store, since 0.0f == -0.0f is true.
  SettingsStore& s = *this->store;
  struct Step {
    const char* what;
    std::function<void(SettingsStore&)> op;
    bool moves;
  } steps[] = {
      {"a new key", [](SettingsStore& t) { t.SetInt("PlayerLevel", 3); }, true},
      {"the same int", [](SettingsStore& t) { t.SetInt("PlayerLevel", 3); }, false},
      {"another int", [](SettingsStore& t) { t.SetInt("PlayerLevel", 4); }, true},
      {"a float", [](SettingsStore& t) { t.SetFloat("DragTool1", 0.0f); }, true},
      {"the same float", [](SettingsStore& t) { t.SetFloat("DragTool1", 0.0f); }, false},
      {"its negative zero", [](SettingsStore& t) { t.SetFloat("DragTool1", -0.0f); }, true},
      {"reads and a flush", [](SettingsStore& t) {
         (void)t.GetInt("PlayerLevel");
         // A flush may write to disk but alters no value, so it must leave the revision alone.
         t.Flush();
       }, false},
      {"erasing all", [](SettingsStore& t) { t.DeleteAll(); }, true},
      {"erasing nothing", [](SettingsStore& t) { t.DeleteAll(); }, false},
  };
  // Checked before the first write: even an untouched store has to report a nonzero revision.
  ASSERT_NE(s.Revision(), 0u) << "this store keeps count";
  for (const Step& step : steps) {
    const std::uint64_t before = s.Revision();
    step.op(s);
    // Only inequality is checked, so a backend may advance the number by more than one per change.
    EXPECT_EQ(s.Revision() != before, step.moves) << step.what;
  }
}

TYPED_TEST(StoreCases, UnwrittenKeysReadZero) {
  // Opens and closes a store that was never written to, so both creating the file and opening it
  // again empty must stay silent in the log.
  SettingsStore& s = this->Reopened();
  EXPECT_EQ(s.GetInt("PlayerLevel"), 0);
  EXPECT_EQ(s.GetFloat("DragTool1"), 0.0f);
  EXPECT_TRUE(s.Entries().empty());
  EXPECT_TRUE(this->log.lines.empty());
}

TYPED_TEST(StoreCases, ValuesReadBackExactly) {
  struct IntCase {
    const char* key;
    std::int32_t value;
  };
  struct FloatCase {
    const char* key;
    float value;
  };
  // The two limits catch a value that is narrowed or loses its sign on the way through the file.
  const IntCase ints[] = {{"HePlayer", 2},
                          {"PlayerLevel", 17},
                          {"neg", -5},
                          {"max", std::numeric_limits<std::int32_t>::max()},
                          {"min", std::numeric_limits<std::int32_t>::min()}};
  // 0.42f has no exact binary form, so it shows whether the float survives storage without
  // rounding. NaN is the hard case for a file: SQLite turns a NaN bound as a double into NULL, yet
  // the read has to return the original bits.
  const FloatCase floats[] = {{"DragTool3", 0.5f},
                              {"GiaTocSo4", 0.42f},
                              {"tiny", std::numeric_limits<float>::denorm_min()},
                              {"big", std::numeric_limits<float>::max()},
                              {"inf", std::numeric_limits<float>::infinity()},
                              {"negzero", -0.0f},
                              {"nan", std::numeric_limits<float>::quiet_NaN()}};
  for (const auto& c : ints) this->store->SetInt(c.key, c.value);
  for (const auto& c : floats) this->store->SetFloat(c.key, c.value);
  SettingsStore& s = this->Reopened();
  for (const auto& c : ints) EXPECT_EQ(s.GetInt(c.key), c.value) << c.key;
  for (const auto& c : floats) {
    // Bits are compared because == would fail for NaN, which never equals itself, and would accept
    // 0.0f in place of -0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GetFloat(c.key)),
              std::bit_cast<std::uint32_t>(c.value))
        << c.key;
  }
}

// A write replaces the value and the kind together, and reading a key as the other kind gives
// zero, not a conversion: DelayDeBa ends as int 3, so GetFloat returns 0.0f and not 3.0f. The
// reopen shows that the file, too, holds just the last write.
TYPED_TEST(StoreCases, LastWriteWinsAndAKeyHoldsOneKind) {
  this->store->SetInt("SoCapSo", 5);
  this->store->SetInt("SoCapSo", 7);
  this->store->SetFloat("DelayDeBa", 2.1f);
  this->store->SetInt("DelayDeBa", 3);  // now an int key
  this->store->SetInt("TocDoDeBa", 9);
  this->store->SetFloat("TocDoDeBa", 52.0f);  // now a float key
  SettingsStore& s = this->Reopened();
  EXPECT_EQ(s.GetInt("SoCapSo"), 7);
  EXPECT_EQ(s.GetFloat("SoCapSo"), 0.0f) << "an int key read as float";
  EXPECT_EQ(s.GetInt("DelayDeBa"), 3);
  EXPECT_EQ(s.GetFloat("DelayDeBa"), 0.0f);
  EXPECT_EQ(s.GetFloat("TocDoDeBa"), 52.0f);
  EXPECT_EQ(s.GetInt("TocDoDeBa"), 0) << "a float key read as int";
}

TYPED_TEST(StoreCases, EraseAllThenWriteAgain) {
  this->store->SetInt("PlayerLevel", 4);
  this->store->SetFloat("DragTool2", 0.7f);
  // Puts both values into the file first, so the erase below has to remove stored rows and not
  // only pending ones.
  this->Reopened();
  this->store->DeleteAll();
  // The erase must be applied before the new values when both are written back. In the opposite
  // order ADcount would be deleted along with the old keys.
  this->store->SetInt("ADcount", 5);  // written after the erase, in the same flush
  SettingsStore& s = this->Reopened();
  EXPECT_EQ(s.GetInt("PlayerLevel"), 0);
  EXPECT_EQ(s.GetFloat("DragTool2"), 0.0f);
  EXPECT_EQ(s.GetInt("ADcount"), 5);
  // Counts the entries as well, since a leftover key holding zero would pass the reads above.
  ASSERT_EQ(s.Entries().size(), 1u);
}

TYPED_TEST(StoreCases, KeysAreStoredAsGiven) {
  // Quotes and the SQL fragment break any statement built by pasting the key into its text; the
  // wildcard characters would match other keys in a pattern search. The long key, the empty key
  // and the non-ASCII key must not be cut, refused or altered.
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "x'); DROP TABLE settings; --",
      "%_*?[]\\;",
      "Tốc độ",
      std::string(300, 'k'),
      "",
      "playerlevel",  // keys are case-sensitive
  };
  for (std::size_t n = 0; n < keys.size(); ++n) {
    // Each key gets its own nonzero value, 100 to 107, so a mix-up between keys shows as a wrong
    // number and a lost key as 0.
    this->store->SetInt(keys[n], static_cast<std::int32_t>(n) + 100);
  }
  // Differs from the last listed key only in case. If the two were folded into one, this write
  // would replace 107 with 1.
  this->store->SetInt("PlayerLevel", 1);
  SettingsStore& s = this->Reopened();
  for (std::size_t n = 0; n < keys.size(); ++n) {
    EXPECT_EQ(s.GetInt(keys[n]), static_cast<std::int32_t>(n) + 100) << keys[n];
  }
  EXPECT_EQ(s.GetInt("PlayerLevel"), 1);
  // Eight listed keys plus PlayerLevel make nine entries; fewer would mean that two keys had
  // merged.
  EXPECT_EQ(s.Entries().size(), keys.size() + 1);
}

// The order is by byte value: "A" (65) comes before "a" (97), and "a" before the longer "aa". A
// case-insensitive or locale-aware sort would give a different list.
TYPED_TEST(StoreCases, EntriesAreSortedByKey) {
  for (const char* k : {"b", "a", "c", "A"}) this->store->SetInt(k, 1);
  this->store->SetFloat("aa", 2.0f);
  const auto entries = this->Reopened().Entries();
  std::vector<std::string> order;
  for (const auto& e : entries) order.push_back(e.key);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "aa", "b", "c"}));
  // Index 2 is "aa", the one float, which checks that kind and value travel with their key through
  // the sort.
  EXPECT_EQ(entries[2].kind, StoredValue::Kind::Float);
  EXPECT_EQ(entries[2].f, 2.0f);
}

// ---- the memory table's change tracking ----------------------------------------

TEST(MemorySettingsStore, OnlyRealChangesAreTracked) {
  // Changes pile up until ClearChanged, so each block below ends with that call to start the next
  // from a clean state.
  MemorySettingsStore s;
  s.SetInt("HePlayer", 0);  // new key: a change even with value 0
  s.SetFloat("DragTool1", 0.5f);
  EXPECT_TRUE(s.Changed());
  // HePlayer was written first but is listed second: changed keys come back sorted, not in order
  // of writing.
  EXPECT_EQ(s.ChangedKeys(), (std::vector<std::string>{"DragTool1", "HePlayer"}));
  s.ClearChanged();

  s.SetInt("HePlayer", 0);
  s.SetFloat("DragTool1", 0.5f);
  EXPECT_FALSE(s.Changed()) << "rewriting the held value is not a change";
  EXPECT_TRUE(s.ChangedKeys().empty());

  s.SetFloat("HePlayer", 0.0f);  // same number, other kind: a change
  EXPECT_TRUE(s.Changed());
  EXPECT_EQ(s.ChangedKeys(), (std::vector<std::string>{"HePlayer"}));
  EXPECT_FALSE(s.ErasedAll());
  s.ClearChanged();

  s.DeleteAll();
  EXPECT_TRUE(s.Changed());
  EXPECT_TRUE(s.ErasedAll());
  // The erase drops single-key marks and is reported through ErasedAll instead, so a writer has to
  // look at both.
  EXPECT_TRUE(s.ChangedKeys().empty());
  s.ClearChanged();
  // Erasing an empty table alters nothing, so a caller may repeat DeleteAll without causing
  // another write.
  s.DeleteAll();  // already empty
  EXPECT_FALSE(s.Changed());
}

TEST(MemorySettingsStore, LoadIsNotAChange) {
  MemorySettingsStore s;
  StoredValue v;
  v.key = "PlayerLevel";
  v.kind = StoredValue::Kind::Int;
  v.i = 3;
  // Load puts the value in the table without marking it. A table filled from saved rows this way
  // starts with nothing to write back.
  s.Load(v);
  EXPECT_EQ(s.GetInt("PlayerLevel"), 3);
  EXPECT_FALSE(s.Changed());
}

TEST(MemorySettingsStore, ReadsAndRewritesOfExistingKeysDoNotAllocate) {
  MemorySettingsStore s;
  // Long keys: past any small-string buffer.
  const char* ikey = "TocDoCaoNhatSo1AI_long_enough";
  const char* fkey = "GiaTocSo1AI_long_enough_too";
  // Inserting a key may allocate, so both keys are created before the count is taken; the loop
  // then touches only entries that exist.
  s.SetInt(ikey, 1);
  s.SetFloat(fkey, 1.0f);
  s.ClearChanged();
  // The counter covers the whole process, so only the difference across the loop means anything.
  const long before = gAllocations.load();
  int sum = 0;
  for (int n = 0; n < 100; ++n) {
    s.SetInt(ikey, n);                        // a real change every time
    s.SetFloat(fkey, static_cast<float>(n));  // likewise
    s.SetInt(ikey, n);                        // and a rewrite of the same value
    // Looking up a missing key must not insert it, as that would allocate. It returns 0 and leaves
    // the sum unaffected.
    sum += s.GetInt(ikey) + s.GetInt("never written");
    sum += static_cast<int>(s.GetFloat(fkey));
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  // Each round adds n twice, once as int and once as float. The numbers 0 to 99 add up to 4950, so
  // the sum is 9900.
  EXPECT_EQ(sum, 2 * 99 * 100 / 2);
}

// ---- SQLite file handling --------------------------------------------------------

class SqliteStore : public ::testing::Test {
 protected:
  fs::path File() const { return dir.path() / "settings.db"; }
  std::unique_ptr<SettingsStore> Open() {
    return engine::OpenSqliteSettingsStore(File().string(), log);
  }
  // The factory returns the base interface, while Commits and Persistent belong to the SQLite
  // class. The reference cast throws if the store is of another type, which fails the test at
  // once; it must also hold for a store that fell back to memory.
  static SqliteSettingsStore& Sql(SettingsStore& s) {
    return dynamic_cast<SqliteSettingsStore&>(s);
  }
  // Files beside the database whose name marks them as set aside.
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path().filename().string().starts_with("settings.db.corrupt-")) out.push_back(e.path());
    }
    // Directory iteration has no defined order. Sorting puts a database right before its own -shm
    // and -wal files, because its name is their prefix.
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir dir;
  CaptureLog log;
};

TEST_F(SqliteStore, FlushWritesOnlyWhenSomethingChanged) {
  auto s = Open();
  // Refers to the same object as s, so it is valid only as long as s is.
  SqliteSettingsStore& sql = Sql(*s);
  ASSERT_TRUE(sql.Persistent());
  s->Flush();
  EXPECT_EQ(sql.Commits(), 0) << "nothing changed since open";

  s->SetInt("PlayerLevel", 2);
  s->SetFloat("DragTool1", 0.5f);
  s->SetFloat("DragTool2", 0.5f);
  s->Flush();
  EXPECT_EQ(sql.Commits(), 1) << "all changes of a tick go in one transaction";

  const fs::path wal = File().string() + "-wal";
  ASSERT_TRUE(fs::exists(wal)) << "the store runs in WAL mode";
  // An ordinary checkpoint leaves the WAL file at its size, so zero bytes means it is also
  // truncated after the write-back.
  EXPECT_EQ(fs::file_size(wal), 0u) << "each write-back is checkpointed: the WAL stays empty";
  // Both times are taken after the first commit; any later write to either file would be expected
  // to move one of them.
  const auto mtime = fs::last_write_time(File());
  const auto walTime = fs::last_write_time(wal);
  for (int tick = 0; tick < 50; ++tick) {
    s->SetInt("PlayerLevel", 2);  // the pickers rewrite the same numbers every frame
    s->SetFloat("DragTool1", 0.5f);
    s->Flush();
  }
  EXPECT_EQ(sql.Commits(), 1);
  EXPECT_EQ(fs::last_write_time(File()), mtime);
  EXPECT_EQ(fs::last_write_time(wal), walTime);

  // A real change after fifty idle flushes must still be written, so the skipped flushes cannot
  // have switched tracking off.
  s->SetInt("PlayerLevel", 3);
  s->Flush();
  EXPECT_EQ(sql.Commits(), 2);
  EXPECT_EQ(fs::file_size(wal), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteStore, FileHasTheVersionedSchema) {
  // The temporary store lives only to the end of this statement, so the file is complete before
  // the plain SQLite connection opens it.
  Open()->SetFloat("DragTool4", 0.25f);  // destroyed at once: flushed on the way out
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string if the query fails or
  // has no row. The text is copied before finalize, which frees the memory it points to.
  auto one = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(one("PRAGMA user_version"), "1");
  // WAL mode is recorded in the database file itself, so this separate connection sees it without
  // setting it.
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  // 0.25 is exact in binary, so its text form has no rounding digits.
  EXPECT_EQ(one("SELECT fvalue FROM settings WHERE key = 'DragTool4'"), "0.25");
  sqlite3_close(db);
}

// Each way a file can be unusable; all end the same way.
struct BadFileCase {
  const char* name;
  // Called with the database path before any store opens it; it must leave a non-empty file there.
  std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by name when it prints a parameter; without it the output would show the
// raw bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class SqliteBadFile : public SqliteStore, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SqliteBadFile, IsSetAsideAndAFreshStoreStarts) {
  GetParam().make(File());
  // Taken before the store opens, so the comparison further down shows that recovery moved the
  // file without altering it.
  const std::string before = ReadBytes(File());
  ASSERT_FALSE(before.empty());

  {
    // The inner scope closes the store, which writes PlayerLevel to the fresh file before the
    // folder is inspected.
    auto s = Open();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(File().string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("moved"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(Sql(*s).Persistent());
    EXPECT_TRUE(s->Entries().empty());
    s->SetInt("PlayerLevel", 6);
  }

  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  // Compared inside EXPECT_TRUE so that a failure does not dump the binary contents of both files.
  EXPECT_TRUE(ReadBytes(aside[0]) == before) << "the old file is kept as it was";
  EXPECT_NE(log.lines[0].find(aside[0].string()), std::string::npos) << log.lines[0];

  log.lines.clear();
  auto again = Open();
  EXPECT_TRUE(log.lines.empty()) << "the fresh file opens cleanly";
  // The value written after recovery is there, so the replacement is a real file and not a store
  // running on memory.
  EXPECT_EQ(again->GetInt("PlayerLevel"), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteBadFile,
    ::testing::Values(BadFileCase{"Garbage",
                                  [](const fs::path& f) {
                                    std::string junk;
                                    // The cast keeps the low byte of n * 37, which gives 5000
                                    // repeatable bytes without SQLite's file header.
                                    for (int n = 0; n < 5000; ++n)
                                      junk.push_back(static_cast<char>(n * 37));
                                    WriteBytes(f, junk);
                                  }},
                      BadFileCase{"TextFile",
                                  [](const fs::path& f) { WriteBytes(f, "PlayerLevel=3\n"); }},
                      BadFileCase{"OtherSchemaVersion",
                                  [](const fs::path& f) {
                                    // The table is present and only the version differs from the
                                    // expected 1, so the version alone must be enough to reject
                                    // the file.
                                    RunSql(
                                        f,
                                        "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER,"
                                        " ivalue INTEGER, fvalue REAL); PRAGMA user_version = 7;");
                                  }},
                      BadFileCase{"SomeoneElsesDatabase",
                                  [](const fs::path& f) {
                                    // user_version stays at 0 here, the same as in a new database,
                                    // so the store has to notice the foreign table and not build
                                    // its schema beside it.
                                    RunSql(f,
                                           "CREATE TABLE scores(name TEXT, points INTEGER);"
                                           "INSERT INTO scores VALUES('a', 1);");
                                  }},
                      BadFileCase{"RightVersionNoTable",
                                  [](const fs::path& f) {
                                    // The version matches, so this file is only caught by a check
                                    // for the settings table itself.
                                    RunSql(f, "CREATE TABLE other(x); PRAGMA user_version = 1;");
                                  }},
                      BadFileCase{"DamagedPages",
                                  [](const fs::path& f) {
                                    {
                                      // A log of its own: lines from building the file must not
                                      // reach the fixture's log, which has to hold exactly one.
                                      CaptureLog quiet;
                                      auto s = engine::OpenSqliteSettingsStore(f.string(), quiet);
                                      // Enough rows to spread over several pages, so there is
                                      // something to damage beyond the first one.
                                      for (int n = 0; n < 400; ++n) {
                                        s->SetInt("key number " + std::to_string(n), n);
                                      }
                                    }
                                    // Keep the header, smash everything after the first page.
                                    std::string bytes = ReadBytes(f);
                                    ASSERT_GT(bytes.size(), 8192u);
                                    // The first 4096 bytes, with the header and user_version, stay
                                    // valid. The file therefore still looks right at first, and
                                    // the damage shows only when later pages are read.
                                    for (std::size_t n = 4096; n < bytes.size(); ++n) {
                                      bytes[n] = static_cast<char>(n * 13);
                                    }
                                    WriteBytes(f, bytes);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStore, JournalFilesMoveAsideWithTheirDatabase) {
  WriteBytes(File(), std::string(2048, 'x'));
  WriteBytes(File().string() + "-wal", "old journal");
  WriteBytes(File().string() + "-shm", "old index");
  auto s = Open();
  ASSERT_EQ(log.lines.size(), 1u);
  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 3u);  // database, -shm, -wal (sorted)
  // The contents identify the files: each must be moved, not recreated or emptied by SQLite.
  EXPECT_EQ(ReadBytes(aside[1]), "old index");
  EXPECT_EQ(ReadBytes(aside[2]), "old journal");
  // SQLite finds a journal by the database name plus a suffix. Moving both under one new name
  // keeps the pair together, and the fresh database does not meet the old journal.
  EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
  EXPECT_TRUE(Sql(*s).Persistent());
}

TEST_F(SqliteStore, TwoRecoveriesInOneSecondKeepBothFiles) {
  WriteBytes(File(), "first bad file, long enough to not be empty");
  // Opens and closes at once: the bad file is set aside and a fresh database takes its place,
  // which the next write then overwrites with bad bytes.
  Open().reset();
  WriteBytes(File(), "second bad file, long enough to not be empty");
  Open().reset();
  const auto aside = Aside();
  // The second move has to choose a name that is not taken; a plain rename onto the first name
  // would replace that file and leave only one.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(SqliteStore, UnwritableFolderRunsOnMemoryWithOneWarning) {
  // A regular file where the folder should be: nothing can be created there.
  WriteBytes(dir.path() / "blocked", "not a folder");
  // Creating a folder beneath a regular file fails for every user, while permission bits would not
  // stop a test run as root.
  const fs::path file = dir.path() / "blocked" / "sub" / "settings.db";
  auto s = engine::OpenSqliteSettingsStore(file.string(), log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
  // The store is still a SqliteSettingsStore, only without a file behind it, so callers need no
  // separate path for this case.
  EXPECT_FALSE(Sql(*s).Persistent());

  s->SetInt("PlayerLevel", 9);
  s->SetFloat("DragTool1", 0.75f);
  // Values are pending at each of these flushes, yet none may log again or lose them.
  for (int tick = 0; tick < 3; ++tick) s->Flush();
  EXPECT_EQ(s->GetInt("PlayerLevel"), 9);
  EXPECT_EQ(s->GetFloat("DragTool1"), 0.75f);
  s.reset();
  EXPECT_EQ(log.lines.size(), 1u) << "flushes and close stay quiet";
}

TEST_F(SqliteStore, CreatesMissingFolders) {
  const fs::path file = dir.path() / "a" / "b" / "settings.db";
  // The temporary store is destroyed at the end of the statement, so the value is on disk before
  // the second open reads it.
  engine::OpenSqliteSettingsStore(file.string(), log)->SetInt("HeAI", 2);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(engine::OpenSqliteSettingsStore(file.string(), log)->GetInt("HeAI"), 2);
}

TEST(DefaultDataFolder, FollowsXdgThenHome) {
  TempDir dir;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because setenv and unsetenv may invalidate what getenv returned. The old
  // pointers serve afterwards only to tell an unset variable from an empty one.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
  // The result ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(engine::DefaultDataFolder("dragbike"), (dir.path() / "xdg" / "dragbike/").string());
  // Asking for the folder also creates it, including the missing parents.
  EXPECT_TRUE(fs::is_directory(dir.path() / "xdg" / "dragbike"));

  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(engine::DefaultDataFolder("dragbike"),
            (dir.path() / ".local" / "share" / "dragbike/").string());
  EXPECT_TRUE(fs::is_directory(dir.path() / ".local" / "share" / "dragbike"));

  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  // HOME still points at the test folder, so ignoring the relative path gives the same answer as
  // leaving the variable unset.
  EXPECT_EQ(engine::DefaultDataFolder("dragbike"),
            (dir.path() / ".local" / "share" / "dragbike/").string());

  // The environment belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECTs, which do not return early, so a failed one still gets here.
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
