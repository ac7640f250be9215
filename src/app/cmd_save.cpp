// `save export FILE` / `save import FILE`: the whole settings store to and
// from a small text file (engine/save_backup.h; docs/commands.md, "Save backup").
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/numbers.h"
#include "app/options.h"
#include "data/Keys.h"
#include "engine/file_write.h"
#include "engine/log.h"
#include "engine/save_backup.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "session/store_paths.h"

namespace {

// Copies the settings store to a text backup and back. ParseSaveOptions fills this struct,
// RunSaveCommand checks that the store path is not a directory or device, and then Export or
// Import does the work. Both pass the values through a vector of engine::StoredValue and check
// them against Keys::All(). They return 2 when the request or its input is refused and 1 when
// reading the store or writing the result fails.
struct SaveOptions {
  bool importing = false;
  std::string file;
  std::string store;
  bool storeGiven = false;
};

void PrintSaveUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike save export FILE [--store PATH]\n"
      "       dragbike save import FILE [--store PATH]\n"
      "  export        writes every stored value to FILE, a small text file\n"
      "  import        checks FILE whole and, if it is sound, replaces the store's values\n"
      "                with it in one write (a faulty file changes nothing)\n"
      "  --store PATH  the settings file (default: the windowed game's, settings.db in\n"
      "                SDL's per-user folder, ~/.local/share/dragbike/dragbike/)\n",
      out);
}

// 0: parsed; 1: help printed; 2: refused (message printed).
int ParseSaveOptions(int argc, char** argv, SaveOptions& o) {
  // Prints the reason and yields 2, so each check can refuse and leave the parser in one
  // statement. Callers pass user text through engine::Printable first, as this prints it
  // unchanged.
  auto refuse = [](const std::string& what) {
    std::fprintf(stderr, "dragbike save: %s\n", what.c_str());
    return 2;
  };
  if (argc < 2) return refuse("export or import? (dragbike save --help)");
  const std::string_view verb = argv[1];
  if (verb == "--help" || verb == "-h") {
    PrintSaveUsage(stdout);
    return 1;
  }
  if (verb != "export" && verb != "import")
    return refuse("unknown action '" + engine::Printable(verb) + "': export or import");
  o.importing = verb == "import";
  bool fileGiven = false;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    // Splits "--store=PATH" into arg and value; without an inline value the path is taken from the
    // next argument below.
    const bool inlineValue = options::SplitInlineValue(arg, value);
    if (arg == "--help" || arg == "-h") {
      PrintSaveUsage(stdout);
      return 1;
    }
    if (arg == "--store") {
      if (o.storeGiven) return refuse("--store given twice");
      if (!inlineValue) {
        if (i + 1 >= argc) return refuse("--store needs a path");
        value = argv[++i];
      }
      // Catches both "--store=" and an empty next argument, so a given store path is never empty.
      if (value.empty()) return refuse("--store needs a path");
      o.store = std::string(value);
      o.storeGiven = true;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return refuse("unknown option '" + engine::Printable(argv[i]) +
                    "' (see dragbike save --help)");
    } else if (fileGiven) {
      return refuse("one file at a time, not also '" + engine::Printable(argv[i]) + "'");
    } else {
      if (arg.empty()) return refuse("the file name is empty");
      o.file = std::string(arg);
      fileGiven = true;
    }
  }
  if (!fileGiven)
    return refuse(std::string("which file? (dragbike save ") + (o.importing ? "import" : "export") +
                  " FILE)");
  if (!o.storeGiven) {
    // Worked out only when no store was named, so --store works even where neither variable is
    // set.
    const std::string folder = engine::SdlPreferenceFolder(session::kPrefOrg, session::kPrefApp);
    if (folder.empty())
      return refuse("neither XDG_DATA_HOME nor HOME is set, so the game has no store here; "
                    "name one with --store");
    // The folder is joined without a separator, so it must already end in one.
    o.store = folder + session::kStoreFileName;
  }
  return 0;
}

// The store and the file must be two files, or an export would overwrite the store.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, so two links to one file count as the same. It needs existing
  // files, and reports through ec instead of throwing.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // For a path that does not exist yet, such as a new backup, the names are compared after
  // resolving links and dots in the part that does exist.
  const auto ca = std::filesystem::weakly_canonical(a, ec);
  const auto cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// Nor may it be one of the store's journals, which SQLite would take for the
// store's own (beside the file a link to the store points at, too).
const char* StorePart(const std::string& file, const std::string& store) {
  std::error_code ec;
  const std::string real = std::filesystem::weakly_canonical(store, ec).string();
  // Checks the path as given and the path with links resolved, since journals may lie beside
  // either. An empty result means resolving failed; it is skipped, or the suffixes alone would be
  // taken as file names.
  for (const std::string& base : {store, real}) {
    if (base.empty()) continue;
    if (SameFile(file, base)) return "the store itself";
    for (const char* journal : {"-wal", "-shm", "-journal"})
      if (SameFile(file, base + journal)) return "the store's journal";
  }
  return nullptr;
}

// Joins at most five keys for a message: seven keys give the first five and then ", ...". Callers
// print the full count beside it.
std::string Names(const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size() && i < 5; ++i) out += (i ? ", " : "") + keys[i];
  if (keys.size() > 5) out += ", ...";
  return engine::Printable(out);
}

// The store's path in quotes for messages, with a note when the path was the default and not the
// user's choice.
std::string Which(const SaveOptions& o) {
  // Appended piece by piece: GCC 12's -O3 -Wrestrict misreads "'" + s.
  std::string out(1, '\'');
  out += engine::Printable(o.store);
  out += '\'';
  if (!o.storeGiven) out += " (the windowed game's store)";
  return out;
}

// All checks on the target come before the store is read, and the target is written last, so a
// refusal leaves an existing backup as it was.
int Export(const SaveOptions& o) {
  const std::string file = engine::Printable(o.file);
  // Written through FILE.part and a rename (engine::WriteFileWhole).
  for (const std::string& written : {o.file, o.file + ".part"}) {
    // Both names are tested because the temporary one could hit the store as well: with a store
    // called "a.part", exporting to "a" is refused here.
    if (const char* part = StorePart(written, o.store)) {
      std::fprintf(stderr, "dragbike save export: '%s' is %s\n", file.c_str(), part);
      return 2;
    }
  }
  if (!options::CanWrite(o.file, true) || !options::CanWrite(o.file + ".part", true)) {
    std::fprintf(stderr, "dragbike save export: cannot write '%s'\n", file.c_str());
    return 2;
  }
  struct stat st {};
  // A missing store is reported apart from an unreadable one, with 2 instead of 1 and a hint at
  // --store if the default was used.
  if (::stat(o.store.c_str(), &st) != 0) {
    std::fprintf(stderr, "dragbike save export: no store at %s, nothing to back up%s\n",
                 Which(o).c_str(), o.storeGiven ? "" : " (name one with --store)");
    return 2;
  }
  std::vector<engine::StoredValue> values;
  std::string why;
  if (!engine::ReadSqliteSettingsFile(o.store, values, &why)) {
    std::fprintf(stderr, "dragbike save export: cannot read the store %s: %s\n", Which(o).c_str(),
                 engine::Printable(why).c_str());
    return 1;
  }
  // The backup holds more than its text: adjusted and leftOut name the keys that were not copied
  // as stored, and the user is told of them below once the file is written.
  const engine::SaveBackup backup = engine::WriteSaveBackup(values, Keys::All());
  if (!engine::WriteFileWhole(o.file, backup.text, why)) {
    std::fprintf(stderr, "dragbike save export: %s\n", engine::Printable(why).c_str());
    return 1;
  }
  if (!backup.adjusted.empty())
    std::fprintf(stderr,
                 "dragbike save export: %zu stored values the game does not use as they are "
                 "were written as it reads them: %s\n",
                 backup.adjusted.size(), Names(backup.adjusted).c_str());
  if (!backup.leftOut.empty())
    std::fprintf(stderr, "dragbike save export: %zu stored keys that are not the game's were left out: %s\n",
                 backup.leftOut.size(), Names(backup.leftOut).c_str());
  std::printf("exported %d values from %s to '%s'\n", backup.values, Which(o).c_str(),
              file.c_str());
  return 0;
}

// The file is read and parsed completely into values before the store is opened. Keep that order:
// it is what makes the "not touched" message true.
int Import(const SaveOptions& o) {
  const std::string file = engine::Printable(o.file);
  std::string bytes, why;
  if (!engine::ReadSaveBackupFile(o.file, bytes, why)) {
    std::fprintf(stderr, "dragbike save import: cannot read '%s': %s\n", file.c_str(),
                 engine::Printable(why).c_str());
    return 2;
  }
  std::vector<engine::StoredValue> values;
  if (!engine::ReadSaveBackup(bytes, Keys::All(), values, why)) {
    std::fprintf(stderr, "dragbike save import: %s: %s; the store was not touched\n",
                 file.c_str(), why.c_str());
    return 2;
  }
  engine::StderrLog log;
  auto store = engine::OpenSqliteSettingsStore(o.store, log);
  // The whole set is handed over in one call, not key by key, so a failure is reported for the
  // import as a whole.
  if (!store->ReplaceAll(values, &why)) {
    std::fprintf(stderr,
                 "dragbike save import: cannot write the store %s (%s); it keeps its "
                 "old values\n",
                 Which(o).c_str(), engine::Printable(why).c_str());
    return 1;
  }
  std::printf("imported %zu values from '%s' into %s\n", values.size(), file.c_str(),
              Which(o).c_str());
  return 0;
}

int RunSaveCommand(int argc, char** argv) {
  SaveOptions o;
  // The parser's 1 means help was printed, which is a success for the shell; 2 is passed on, and 0
  // carries on below.
  if (const int r = ParseSaveOptions(argc, argv, o)) return r == 1 ? 0 : r;
  struct stat st {};
  // A store that does not exist passes: Export reports that itself, while Import goes on to open
  // the path.
  if (::stat(o.store.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "dragbike save: the store %s is not a file\n", Which(o).c_str());
    return 2;
  }
  return o.importing ? Import(o) : Export(o);
}

}  // namespace

static CommandRegistration saveCommand("save", "export or import the settings store as text",
                                       &RunSaveCommand);
