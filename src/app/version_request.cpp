#include "app/version_request.h"

#include <string_view>

namespace zkv::app {

bool AsksForVersion(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // After "--" everything is a path, even a folder named "--version".
    if (argument == "--") return false;
    if (argument == "--version" || argument == "-v") return true;
  }
  return false;
}

}  // namespace zkv::app
