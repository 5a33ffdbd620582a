// The per-device report of push and push --all as automation reads it: a
// JSON list [{"device", "folder", "result", "reason"}] on standard output.
#pragma once

#include <string>
#include <vector>

#include "cli/send_outcome.h"

namespace zkv::cli {

struct TPushReport {
  std::string device;  // as given on the command line or in device.json
  std::string folder;
  TSendOutcome outcome;
};

// One line; bytes that are not UTF-8 (a device's status text) become U+FFFD.
std::string PushReportJson(const std::vector<TPushReport>& reports);

}  // namespace zkv::cli
