// Every key of the game fed a table of hostile values in a real store file
// (negative, huge, the int limits, NaN, infinities, the other kind, text,
// long strings, empty strings, blobs), then the start-up scene, a race ridden
// by the bot and the menus played by the monkey: no sanitizer report, no
// hang, no label with more digits than its field, every index inside its
// table, and the file still opens cleanly afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/store_files.h"
#include "data/Keys.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "engine/text_safety.h"
#include "monkey.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;
using Kind = engine::StoredValue::Kind;

// A hostile row for a key: the kind column and the ivalue column as SQL.
struct Hostile {
  const char* name;
  const char* kind;    // "I" the key's own kind, "O" the other kind
  std::string ivalue;  // SQL literal
};

std::string Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return std::to_string(u);
}

const std::string kLong = torture::Cat({"'", std::string(100000, '9'), "'"});

// 22 for each kind of key, so that store j can give key i value (i + j) % 22.
const std::vector<Hostile>& IntValues() {
  static const std::vector<Hostile> v = {
      {"-1", "I", "-1"},
      {"int min", "I", "-2147483648"},
      {"int max", "I", "2147483647"},
      {"2^31", "I", "2147483648"},
      {"-2^31-1", "I", "-2147483649"},
      {"2^32", "I", "4294967296"},
      {"2^40", "I", "1099511627776"},
      {"int64 min", "I", "-9223372036854775808"},
      {"int64 max", "I", "9223372036854775807"},
      {"99", "I", "99"},
      {"one past 603", "I", "604"},
      {"-99999", "I", "-99999"},
      {"a float", "O", Bits(1.5f)},
      {"NaN as the other kind", "O", Bits(std::numeric_limits<float>::quiet_NaN())},
      {"text", "I", "'seven'"},
      {"number as text", "I", "'3x'"},
      {"empty text", "I", "''"},
      {"long text", "I", kLong},
      {"blob", "I", "x'00ff10'"},
      {"empty blob", "I", "x''"},
      {"real", "I", "2.75"},
      {"huge real", "I", "1e300"},
  };
  return v;
}

const std::vector<Hostile>& FloatValues() {
  static const std::vector<Hostile> v = {
      {"NaN", "I", Bits(std::numeric_limits<float>::quiet_NaN())},
      {"negative NaN", "I", "4294967295"},
      {"signalling NaN", "I", "2139095041"},
      {"+inf", "I", Bits(std::numeric_limits<float>::infinity())},
      {"-inf", "I", Bits(-std::numeric_limits<float>::infinity())},
      {"1e30", "I", Bits(1e30f)},
      {"-1e30", "I", Bits(-1e30f)},
      {"float max", "I", Bits(std::numeric_limits<float>::max())},
      {"-1", "I", Bits(-1.0f)},
      {"-0", "I", Bits(-0.0f)},
      {"denormal", "I", Bits(std::numeric_limits<float>::denorm_min())},
      {"1e-30", "I", Bits(1e-30f)},
      {"pattern past 32 bits", "I", "4294967296"},
      {"negative pattern", "I", "-5"},
      {"an int", "O", "7"},
      {"int max as the other kind", "O", "2147483647"},
      {"text", "I", "'fast'"},
      {"empty text", "I", "''"},
      {"long text", "I", kLong},
      {"blob", "I", "x'7f800000'"},
      {"real", "I", "0.5"},
      {"huge real", "I", "-1e300"},
  };
  return v;
}

constexpr const char* kSchema =
    "CREATE TABLE settings( key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind IN "
    "(0, 1)), ivalue INTEGER NOT NULL, fvalue REAL) WITHOUT ROWID; PRAGMA user_version = 1;";

// One store: key i of the table holds value (stride * i + offset) % 22 of its kind.
void MakeStore(const fs::path& file, int stride, int offset, std::string* what) {
  std::string sql = kSchema;
  sql += "BEGIN; PRAGMA ignore_check_constraints = ON;";
  const auto keys = Keys::All();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool isInt = keys[i].kind == Kind::Int;
    const auto& table = isInt ? IntValues() : FloatValues();
    const Hostile& h = table[(static_cast<std::size_t>(stride) * i + offset) % table.size()];
    const bool own = h.kind[0] == 'I';
    const int kind = (isInt == own) ? 0 : 1;
    sql += torture::Cat({"INSERT INTO settings VALUES('", keys[i].name, "', ", std::to_string(kind),
                         ", ", h.ivalue, ", NULL);"});
    if (i < 3) *what += torture::Cat({keys[i].name, "=", h.name, " "});
  }
  sql += "COMMIT;";
  store_files::RunSql(file, sql);
}

fs::path FastTemp() {
  // tmpfs where there is one: the menus write back often, and only the values matter here.
  const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string tmpl = (base / "dragbike-hostile-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

struct Totals {
  int stores = 0;
  long long frames = 0;
  int races = 0, results = 0;
  std::size_t logLines = 0;
};

void PlayStore(const fs::path& file, std::uint64_t seed, Totals& totals) {
  engine::CaptureLog log;
  {
    auto store = engine::OpenSqliteSettingsStore(file.string(), log);
    ASSERT_TRUE(dynamic_cast<engine::SqliteSettingsStore&>(*store).Persistent())
        << "a file of hostile values is still a store the game can write";
    engine::LocalAdverts adverts(0.1);
    engine::Game game(*store, log, adverts, seed);
    RegisterGameScenes(game);
    torture::Monkey monkey(game, seed);
    torture::InvariantOptions options;
    options.storedValuesLegal = false;  // the file holds what it holds until the game writes
    torture::Invariants check(game, *store, options);
    // The race first, before a menu picker rewrites the bike records.
    const struct {
      const char* scene;
      int frames;
    } legs[] = {{kStartupScene, 30}, {"2k", 2400}, {"MenuGame", 1500}};
    for (const auto& leg : legs) {
      game.LoadScene(leg.scene);
      for (int f = 0; f < leg.frames && check.ok(); ++f) {
        monkey.Before();
        game.Tick();
        check.AfterTick();
      }
    }
    for (const std::string& failure : check.failures()) ADD_FAILURE() << failure;
    totals.frames += check.frames();
    totals.races += check.races();
    totals.results += check.results();
  }
  for (const std::string& line : log.lines) {
    EXPECT_EQ(engine::Printable(line), line) << "a log line quotes raw bytes";
    EXPECT_EQ(line.find("moved it to"), std::string::npos) << line;
  }
  totals.logLines += log.lines.size();
  engine::CaptureLog again;
  auto reopened = engine::OpenSqliteSettingsStore(file.string(), again);
  for (const std::string& line : again.lines) {
    EXPECT_EQ(line.find("moved it to"), std::string::npos) << "the file no longer opens: " << line;
  }
  ++totals.stores;
}

// Strides 1 and 5 (both prime to 22): every key meets every value once in
// each, beside two different sets of other hostile keys. With --long, each
// key is also played alone with each value.
class HostileValues : public ::testing::TestWithParam<int> {};

TEST_P(HostileValues, EveryKeyEveryValueThroughStartupRaceAndMenus) {
  const int stride = GetParam();
  const fs::path dir = FastTemp();
  Totals totals;
  const int n = static_cast<int>(IntValues().size());
  ASSERT_EQ(FloatValues().size(), IntValues().size());
  {
    for (int offset = 0; offset < n; ++offset) {
      const fs::path file =
          dir / torture::Cat({"s", std::to_string(stride), "-", std::to_string(offset), ".db"});
      std::string what;
      MakeStore(file, stride, offset, &what);
      SCOPED_TRACE(torture::Cat({file.filename().string(), ": ", what, "..."}));
      PlayStore(file, static_cast<std::uint64_t>(stride * 100 + offset), totals);
      if (HasFailure()) break;
    }
  }
  // Each key alone with each value, the others as a fresh store has them
  // (half the keys in each of the two tests).
  if (torture::LongRun() && !HasFailure()) {
    const auto keys = Keys::All();
    const std::size_t half = keys.size() / 2;
    const std::size_t from = stride == 1 ? 0 : half, to = stride == 1 ? half : keys.size();
    for (std::size_t k = from; k < to && !HasFailure(); ++k) {
      const bool isInt = keys[k].kind == Kind::Int;
      const auto& table = isInt ? IntValues() : FloatValues();
      for (std::size_t v = 0; v < table.size() && !HasFailure(); ++v) {
        const fs::path file = dir / "alone.db";
        fs::remove(file);
        const bool own = table[v].kind[0] == 'I';
        store_files::RunSql(
            file,
            torture::Cat({kSchema,
                          "PRAGMA ignore_check_constraints = ON; INSERT INTO settings VALUES('",
                          keys[k].name, "', ", isInt == own ? "0" : "1", ", ", table[v].ivalue,
                          ", NULL);"}));
        SCOPED_TRACE(torture::Cat({keys[k].name, " = ", table[v].name}));
        PlayStore(file, k * 100 + v, totals);
      }
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  torture::Summary(torture::Cat(
      {"hostile values, stride ", std::to_string(stride), ": ", std::to_string(totals.stores),
       " stores (", std::to_string(Keys::All().size()), " keys x ", std::to_string(n),
       " hostile values per kind), ", std::to_string(totals.frames), " frames, ",
       std::to_string(totals.races), " races (", std::to_string(totals.results), " results), ",
       std::to_string(totals.logLines), " log lines, every invariant held"}));
}

INSTANTIATE_TEST_SUITE_P(Strides, HostileValues, ::testing::Values(1, 5));

}  // namespace
