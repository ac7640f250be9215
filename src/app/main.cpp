// dragbike: the windowed game and its headless commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"

namespace {
struct Command {
  const char* name;
  const char* summary;
  CommandFn fn;
};
std::vector<Command>& Commands() {
  static std::vector<Command> c;
  return c;
}
const char*& DefaultName() {
  static const char* n = "bikes";
  return n;
}
int& DefaultPriority() {
  static int p = 0;
  return p;
}

int Usage(FILE* out) {
  std::fprintf(out, "usage: dragbike [command] [options]\n\ncommands:\n");
  for (auto& c : Commands()) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fprintf(out, "\nwith no command: %s\n", DefaultName());
  return out == stderr ? 2 : 0;
}
}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* summary, CommandFn fn) {
  Commands().push_back({name, summary, fn});
}

DefaultCommand::DefaultCommand(const char* name, int priority) {
  if (priority > DefaultPriority()) {
    DefaultName() = name;
    DefaultPriority() = priority;
  }
}

static CommandRegistration bikesCommand("bikes", "print the bike catalogue", &RunBikesCommand);

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : DefaultName();
  if (argc > 1 && (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") ||
                   !std::strcmp(name, "help")))
    return Usage(stdout);
  for (auto& c : Commands()) {
    if (std::strcmp(c.name, name) != 0) continue;
    if (argc > 1) return c.fn(argc - 1, argv + 1);
    char* args[] = {const_cast<char*>(name), nullptr};
    return c.fn(1, args);
  }
  std::fprintf(stderr, "dragbike: unknown command '%s'\n", name);
  return Usage(stderr);
}
