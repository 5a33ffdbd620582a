// The options pull --all and push --all share: which devices, how many at
// once, how long discovery listens.
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <string>

namespace zkv::cli {

struct TFleetOptions {
  bool all = false;
  std::string match;  // a device whose name or MAC holds it (any letter case); empty: every device
  int jobs = 4;
  int discoverMs = 2000;

  std::chrono::milliseconds DiscoverTime() const { return std::chrono::milliseconds(discoverMs); }
};

inline void AddFleetOptions(CLI::App& command, TFleetOptions& options) {
  command.add_flag("--all", options.all, "Every device of the segment (pull) or every device folder of DIR (push)");
  command.add_option("--match", options.match, "With --all: only devices whose name or MAC holds this text");
  command.add_option("--jobs", options.jobs, "With --all: devices handled at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  command.add_option("--discover-ms", options.discoverMs, "With --all: how long discovery collects answers")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
}

// True when none of the options that only --all takes was given.
inline bool FleetOptionsAbsent(const CLI::App& command) {
  return command.count("--match") == 0 && command.count("--jobs") == 0 && command.count("--discover-ms") == 0;
}

}  // namespace zkv::cli
