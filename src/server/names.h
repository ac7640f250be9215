// Riders' names: normalised (NFKC), checked with ICU's spoof checker (one
// script, nothing invisible), 3 to 16 characters the game's font can draw,
// none of a small word list, and unique by their confusable skeleton.
#pragma once

#include <string>

namespace server {

struct NameCheck {
  bool ok = false;
  std::string name;      // as stored: normalised and trimmed
  std::string skeleton;  // what it looks like, case folded: the unique key
  std::string error;     // the rule broken
};

NameCheck CheckName(const std::string& utf8);
// The skeleton alone (for the generated names, which pass every rule).
std::string Skeleton(const std::string& utf8);

}  // namespace server
