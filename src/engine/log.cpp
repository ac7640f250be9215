// The game's diagnostic lines go to stderr, one write per line.
#include "engine/log.h"

#include <cstdio>
#include <string>

namespace engine {

void StderrLog::Line(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
