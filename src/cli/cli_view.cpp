/*
 * Reports the collected messages first, then the latest status text, if any.
 */
#include "cli/cli_view.h"

namespace zkv::cli {

std::vector<std::string> TCliView::Problems() const {
  std::vector<std::string> problems = messages_;
  if (!status_.empty()) problems.push_back(status_);
  return problems;
}

}  // namespace zkv::cli
