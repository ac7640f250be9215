// The headless binary's window commands: `play` and `shot` (and a bare
// `dragbike`, whose default is `play`) run in the window binary beside this
// one, so that headless commands never load SDL. The process is replaced, so
// the exit status and signals are the window binary's own.
#ifdef DRAGBIKE_WINDOW_BINARY

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"

namespace {

std::string WindowBinary() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = ".";
  if (n > 0) {
    dir.assign(self, static_cast<size_t>(n));
    dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
  }
  return dir + "/" + DRAGBIKE_WINDOW_BINARY;
}

int Forward(int argc, char** argv) {
  const std::string bin = WindowBinary();
  std::vector<char*> args{const_cast<char*>(bin.c_str())};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(bin.c_str(), args.data());
  std::fprintf(stderr, "dragbike %s: cannot start the window front end %s: %s\n", argv[0],
               bin.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

static DefaultCommand playIsDefault("play", 10);
static CommandRegistration playCommand("play", "the game in a window (the default)", &Forward);
static CommandRegistration shotCommand("shot", "render one frame offscreen to a PNG", &Forward);

#endif  // DRAGBIKE_WINDOW_BINARY
