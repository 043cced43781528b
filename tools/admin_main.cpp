#include <cstdio>
#include <string>
#include <string_view>

#include "demo_game.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: keldo-admin demo DIR   write a demo game directory (existing files are "
               "kept)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string_view command = argv[1];
  if (command == "demo" && argc == 3) {
    std::string error;
    if (!keldo::admin::WriteDemoGame(argv[2], &error)) {
      std::fprintf(stderr, "keldo-admin: %s\n", error.c_str());
      return 1;
    }
    std::printf("Demo game written to %s\n", argv[2]);
    return 0;
  }
  return Usage();
}
