// In-memory settings table and the per-user data folder.
#include "engine/settings_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/std_compat.h"

namespace engine {

namespace {

// Holds int and float settings in a vector sorted by key, with a parallel vector of change flags,
// and builds the folder paths for stored data. A setter returns early when the key already holds
// the same value of the same kind; otherwise it finds or inserts the slot, fills it and marks it
// changed. A persistent store reads ErasedAll and ChangedKeys, writes, then calls ClearChanged to
// start a new round. The two vectors must change size together, because a flag is found by its
// value's index.
bool SameBits(float a, float b) {
  // Bitwise, so rewriting a NaN is not a change and 0.0 / -0.0 are told apart.
  return BitCast<std::uint32_t>(a) == BitCast<std::uint32_t>(b);
}

}  // namespace

const StoredValue* MemorySettingsStore::Find(std::string_view key) const {
  auto it = std::lower_bound(values_.begin(), values_.end(), key,
                             [](const StoredValue& v, std::string_view k) { return v.key < k; });
  // The search stops at the first key not below the wanted one, which on a miss is the end or a
  // larger key.
  return it != values_.end() && it->key == key ? &*it : nullptr;
}

// A new slot starts as an unmarked int 0. Inserting can move the others, so earlier pointers into
// the table become invalid.
StoredValue* MemorySettingsStore::FindOrInsert(std::string_view key) {
  auto it = std::lower_bound(values_.begin(), values_.end(), key,
                             [](const StoredValue& v, std::string_view k) { return v.key < k; });
  if (it != values_.end() && it->key == key) return &*it;
  // Taken before the insert, which invalidates the iterator.
  const auto pos = it - values_.begin();
  StoredValue fresh;
  fresh.key = std::string(key);
  values_.insert(it, std::move(fresh));
  // Shifts later flags along with their values: flags 0, 1 with a key inserted at index 1 become
  // 0, 0, 1.
  dirty_.insert(dirty_.begin() + pos, 0);
  return &values_[static_cast<std::size_t>(pos)];
}

void MemorySettingsStore::MarkChanged(const StoredValue* v) {
  // Only a flag: a rewrite of an existing key must not allocate.
  dirty_[static_cast<std::size_t>(v - values_.data())] = 1;
  changed_ = true;
  changedKeysStale_ = true;
  ++revision_;
}

std::int32_t MemorySettingsStore::GetInt(std::string_view key) const {
  const StoredValue* v = Find(key);
  return v && v->kind == StoredValue::Kind::Int ? v->i : 0;
}

float MemorySettingsStore::GetFloat(std::string_view key) const {
  const StoredValue* v = Find(key);
  return v && v->kind == StoredValue::Kind::Float ? v->f : 0.0f;
}

void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
  // A missing key or one holding a float fails this test, so writing 0 there still counts as a
  // change although GetInt already returned 0.
  if (const StoredValue* old = Find(key);
      old && old->kind == StoredValue::Kind::Int && old->i == value) {
    return;
  }
  StoredValue* v = FindOrInsert(key);
  v->kind = StoredValue::Kind::Int;
  v->i = value;
  v->f = 0.0f;
  MarkChanged(v);
}

void MemorySettingsStore::SetFloat(std::string_view key, float value) {
  if (const StoredValue* old = Find(key);
      old && old->kind == StoredValue::Kind::Float && SameBits(old->f, value)) {
    return;
  }
  StoredValue* v = FindOrInsert(key);
  v->kind = StoredValue::Kind::Float;
  v->f = value;
  v->i = 0;
  MarkChanged(v);
}

void MemorySettingsStore::DeleteAll() {
  if (values_.empty()) return;  // nothing held, nothing to erase
  values_.clear();
  dirty_.clear();
  // Erased keys leave no flags behind, so the erasure is recorded apart. Keys set afterwards are
  // flagged as usual, and a writer must delete first, then write them.
  erasedAll_ = true;
  changed_ = true;
  changedKeysStale_ = true;
  ++revision_;
}

std::vector<StoredValue> MemorySettingsStore::Entries() const { return values_; }

const std::vector<std::string>& MemorySettingsStore::ChangedKeys() const {
  if (changedKeysStale_) {
    changedKeys_.clear();
    for (std::size_t n = 0; n < values_.size(); ++n) {
      if (dirty_[n]) changedKeys_.push_back(values_[n].key);
    }
    changedKeysStale_ = false;
  }
  return changedKeys_;
}

void MemorySettingsStore::ClearChanged() {
  std::fill(dirty_.begin(), dirty_.end(), 0);
  changedKeys_.clear();
  changedKeysStale_ = false;
  changed_ = false;
  erasedAll_ = false;
}

// A flag already set for this key stays set; a newly inserted key has none.
void MemorySettingsStore::Load(const StoredValue& v) {
  StoredValue* slot = FindOrInsert(v.key);
  slot->kind = v.kind;
  slot->i = v.kind == StoredValue::Kind::Int ? v.i : 0;
  slot->f = v.kind == StoredValue::Kind::Float ? v.f : 0.0f;
  ++revision_;
}

bool SettingsStore::ReplaceAll(const std::vector<StoredValue>& values, std::string*) {
  DeleteAll();
  for (const StoredValue& v : values) {
    if (v.kind == StoredValue::Kind::Int)
      SetInt(v.key, v.i);
    else
      SetFloat(v.key, v.f);
  }
  Flush();
  return true;
}

bool MakeOwnerOnlyFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return true;
  fs::path built;
  // For "/a/b/" the path grows as "/", "/a", "/a/b"; the trailing slash yields an empty last part,
  // which is skipped.
  for (const fs::path& part : fs::path(folder)) {
    built /= part;
    if (part.empty() || fs::is_directory(built, ec)) continue;
    if (::mkdir(built.c_str(), 0700) != 0) {
      if (errno == EEXIST && fs::is_directory(built, ec))
        continue;  // made by someone else meanwhile
      return false;
    }
    ::chmod(built.c_str(), 0700);  // the umask may have taken bits off; it may not add any
  }
  return fs::is_directory(folder, ec);
}

std::string DefaultDataFolder(std::string_view game) {
  namespace fs = std::filesystem;
  fs::path base;
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  fs::path folder = base / std::string(game);
  MakeOwnerOnlyFolders(folder.string());  // a failure shows up when the store opens
  std::string out = folder.string();
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out;
}

std::string SdlPreferenceFolder(std::string_view org, std::string_view app) {
  std::string base;
  const char* append = "/";
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
    base = xdg;  // relative or empty too: SDL takes it as it is
  } else if (const char* home = std::getenv("HOME")) {
    base = home;
    append = "/.local/share/";
  } else {
    return {};
  }
  // Steps past the leading slash so it is not doubled: "/home/u/" gives "/home/u/.local/share/".
  // An empty base keeps the slash, so the result starts at the root.
  if (!base.empty() && base.back() == '/') ++append;
  std::string out = base + append;
  if (!org.empty()) out.append(org).push_back('/');
  out.append(app).push_back('/');
  return out;
}

}  // namespace engine
