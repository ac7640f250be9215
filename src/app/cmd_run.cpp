// `run`: races a scene headless from an input script or the bot and prints
// JSON lines (docs/commands.md, "Headless races").
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "app/input_script.h"
#include "app/numbers.h"

namespace {

int RunRaceCommand(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "dragbike run: %s\n", engine::Printable(error).c_str());
    return 2;
  }
  if (options.help) {
    PrintRunUsage(stdout);
    return 0;
  }
  std::string script;
  if (!options.inputsPath.empty() &&
      !input_script::ReadScriptFile(options.inputsPath, script, error)) {
    std::fprintf(stderr, "dragbike run: --inputs: %s\n", engine::Printable(error).c_str());
    return 2;
  }
  return RunHeadless(options, script, stdout, stderr);
}

}  // namespace

static CommandRegistration runCommand("run", "race a scene headless (script or bot), JSON out",
                                      &RunRaceCommand);
