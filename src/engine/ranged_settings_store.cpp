/*
 * Filters integer and float reads through a table of rules before the game sees them. A read looks
 * up its rule by binary search, fetches the raw entry from the inner store, and then returns it,
 * the nearest bound or the default, logging a correction once per rule. Nothing is written back.
 */
#include "engine/ranged_settings_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine {

RangedSettingsStore::RangedSettingsStore(SettingsStore& inner, std::span<const KeyRule> rules,
                                         Log& log)
    : inner_(inner), log_(log) {
  // Holds pointers into the caller's array, so the rules must outlive this store.
  for (const KeyRule& r : rules) sorted_.push_back(&r);
  std::sort(sorted_.begin(), sorted_.end(),
            [](const KeyRule* a, const KeyRule* b) { return std::strcmp(a->name, b->name) < 0; });
  // One flag per rule in the order of sorted_, so a slot from Rule indexes both.
  reported_.assign(sorted_.size(), 0);
}

const KeyRule* RangedSettingsStore::Rule(std::string_view key, std::size_t* slot) const {
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                             [](const KeyRule* r, std::string_view k) { return r->name < k; });
  if (it == sorted_.end() || (*it)->name != key) return nullptr;
  *slot = static_cast<std::size_t>(it - sorted_.begin());
  return *it;
}

void RangedSettingsStore::Report(std::size_t slot, const char* what) const {
  if (reported_[slot]) return;
  reported_[slot] = 1;
  log_.Line(std::string("settings: stored ") + sorted_[slot]->name + " " + what +
            "; the file keeps it until the game writes that key");
}

std::int32_t RangedSettingsStore::GetInt(std::string_view key) const {
  std::size_t slot = 0;
  const KeyRule* rule = Rule(key, &slot);
  if (!rule || rule->kind != StoredValue::Kind::Int) return inner_.GetInt(key);
  // Find instead of the inner GetInt, because it tells a missing entry and one of the other kind
  // apart.
  const StoredValue* v = inner_.Find(key);
  if (!v) return rule->defaultInt;
  if (v->kind != StoredValue::Kind::Int) {
    Report(slot, "holds a number of the other kind and reads as never written");
    return rule->defaultInt;
  }
  const std::int32_t legal = ClampToRule(*rule, v->i);
  if (legal != v->i)
    Report(slot, "is outside its legal range and reads as the nearest legal value");
  return legal;
}

float RangedSettingsStore::GetFloat(std::string_view key) const {
  std::size_t slot = 0;
  const KeyRule* rule = Rule(key, &slot);
  if (!rule || rule->kind != StoredValue::Kind::Float) return inner_.GetFloat(key);
  const StoredValue* v = inner_.Find(key);
  if (!v) return rule->defaultFloat;
  if (v->kind != StoredValue::Kind::Float) {
    Report(slot, "holds a number of the other kind and reads as never written");
    return rule->defaultFloat;
  }
  if (std::isnan(v->f)) {
    Report(slot, "is not a number and reads as never written");
    return rule->defaultFloat;
  }
  // The bounds are doubles, so the comparison is made in double. An infinity passes the NaN test
  // and lands on the finite bound on its side.
  const double f = static_cast<double>(v->f);
  if (f >= rule->lo && f <= rule->hi) return v->f;
  Report(slot, "is outside its legal range and reads as the nearest legal value");
  return static_cast<float>(f < rule->lo ? rule->lo : rule->hi);
}

// The 64-bit parameter lets a caller add a step first: INT32_MAX + 1 arrives whole and is clamped
// instead of overflowing. Fractional bounds lose their fraction here, and both must fit 32 bits
// with lo not above hi.
std::int32_t ClampToRule(const KeyRule& rule, std::int64_t value) {
  const auto lo = static_cast<std::int64_t>(rule.lo);
  const auto hi = static_cast<std::int64_t>(rule.hi);
  return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

}  // namespace engine
