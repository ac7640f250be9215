// A view of a settings store through the game's key table: what a key may
// hold is fixed there, so a file edited by hand or by an attacker cannot hand
// the game a value its code never expects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings_store.h"

namespace engine {

class Log;

// One key of the game: its kind, what it reads as before it is written, and
// the values it may hold (both ends included).
struct KeyRule {
  const char* name;
  StoredValue::Kind kind;
  std::int32_t defaultInt;  // for Int keys
  float defaultFloat;       // for Float keys
  double lo, hi;
};

// Reads go through the rules: a value outside its key's range reads as the
// nearest legal value, NaN or a value of the other kind as the key's default.
// Each key that needed it is logged once, by name and without the value.
// Writes, dumps and flushes pass straight through, so a stored value stays
// as it is until the game writes that key for its own reasons. Keys without
// a rule read as stored.
class RangedSettingsStore : public SettingsStore {
 public:
  RangedSettingsStore(SettingsStore& inner, std::span<const KeyRule> rules, Log& log);

  std::int32_t GetInt(std::string_view key) const override;
  float GetFloat(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override { inner_.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
  void DeleteAll() override { inner_.DeleteAll(); }
  std::vector<StoredValue> Entries() const override { return inner_.Entries(); }
  const StoredValue* Find(std::string_view key) const override { return inner_.Find(key); }
  bool ReplaceAll(const std::vector<StoredValue>& values, std::string* why) override {
    return inner_.ReplaceAll(values, why);
  }
  void Flush() override { inner_.Flush(); }
  void FlushNow() override { inner_.FlushNow(); }
  std::uint64_t Revision() const override { return inner_.Revision(); }

  SettingsStore& inner() const { return inner_; }

 private:
  const KeyRule* Rule(std::string_view key, std::size_t* slot) const;
  void Report(std::size_t slot, const char* what) const;

  SettingsStore& inner_;
  Log& log_;
  std::vector<const KeyRule*> sorted_;  // by name, for lookups without allocation
  mutable std::vector<std::uint8_t> reported_;
};

// `value` moved into the rule's range (an integer step that may have left it).
std::int32_t ClampToRule(const KeyRule& rule, std::int64_t value);

}  // namespace engine
