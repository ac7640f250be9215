// The game's diagnostic lines go to stderr, one write per line; whatever a
// line quotes from outside cannot break it or reach the terminal raw.
#include "engine/log.h"

#include <cstdio>
#include <string>

#include "engine/text_safety.h"

namespace engine {

void StderrLog::Line(std::string_view text) {
  std::string line = Printable(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
