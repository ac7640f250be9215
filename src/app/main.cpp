// dragbike: the windowed game and its headless commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/numbers.h"

namespace {
struct Command {
  const char* name;
  const char* summary;
  CommandFn fn;
};
// The list lives inside the function so that it is built on first use; CommandRegistration objects
// run during static initialisation, whose order between source files is not fixed.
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
  // A command registered with a null summary is left out of the list but can still be run by name.
  for (auto& c : Commands())
    if (c.summary) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fprintf(out, "\nwith no command: %s\n", DefaultName());
  return out == stderr ? 2 : 0;
}
}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* summary, CommandFn fn) {
  Commands().push_back({name, summary, fn});
}

DefaultCommand::DefaultCommand(const char* name, int priority) {
  // Strictly greater: a priority of 0 never displaces "bikes", and of two equal priorities the
  // first to register stays.
  if (priority > DefaultPriority()) {
    DefaultName() = name;
    DefaultPriority() = priority;
  }
}

static CommandRegistration bikesCommand("bikes", "print the bike catalogue", &RunBikesCommand);

int main(int argc, char** argv) {
  if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
                   !std::strcmp(argv[1], "help"))) {
    if (argc == 2) return Usage(stdout);
    // "help COMMAND" is that command's --help; anything else is no help at all.
    for (auto& c : Commands()) {
      if (argc != 3 || std::strcmp(c.name, argv[2]) != 0) continue;
      char help[] = "--help";
      // The command sees itself as argv[0], as in a normal run, so "help run" becomes {"run",
      // "--help"} with a count of 2.
      char* args[] = {argv[2], help, nullptr};
      return c.fn(2, args);
    }
    if (argc > 3)
      std::fprintf(stderr, "dragbike help: one command at a time\n");
    else
      std::fprintf(stderr, "dragbike help: '%s' is not a command (dragbike help lists them)\n",
                   engine::Printable(argv[2]).c_str());
    return 2;
  }
  // No command, or options only ("dragbike --size 1920x1080"): the default command.
  bool named = argc > 1 && argv[1][0] != '-';
  const char* name = named ? argv[1] : DefaultName();
  for (auto& c : Commands()) {
    if (std::strcmp(c.name, name) != 0) continue;
    if (named) return c.fn(argc - 1, argv + 1);
    // The default command's name takes the program's slot, so argc still fits: "dragbike --size
    // 1920x1080" gives three arguments before the closing null.
    std::vector<char*> args{const_cast<char*>(name)};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return c.fn(argc, args.data());
  }
  std::fprintf(stderr, "dragbike: unknown command '%s'\n", engine::Printable(name).c_str());
  return Usage(stderr);
}
