// Commands of the dragbike binary. Each command file registers itself with a
// static CommandRegistration; main() picks one by its first argument.
#pragma once

#include <string_view>

using CommandFn = int (*)(int argc, char** argv);  // argv[0] is the command name

struct CommandRegistration {
  // `summary` nullptr: a command the game runs itself, left out of the help.
  CommandRegistration(const char* name, const char* summary, CommandFn fn);
};

// The command run with no arguments ("play" when the window front end is
// built in, otherwise the best headless thing the game can do).
struct DefaultCommand {
  DefaultCommand(const char* name, int priority);
};

// Prints the built-in bike catalogue as the race reads it.
int RunBikesCommand(int argc, char** argv);
