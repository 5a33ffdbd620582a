/*
 * Builds the JSON text from finished reports: each becomes an object with its keys in a fixed
 * order, and the dumped text has its control characters escaped.
 */
#include "cli/push_report.h"

#include <nlohmann/json.hpp>

#include "cli/terminal_text.h"

namespace zkv::cli {

std::string PushReportJson(const std::vector<TPushReport>& reports) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TPushReport& report : reports) {
    list.push_back({{"device", report.device},
                    {"folder", report.folder},
                    {"result", ResultWord(report.outcome.result)},
                    {"reason", report.outcome.reason}});
  }
  // The default strict handler would throw on invalid UTF-8.
  return EscapeJsonControls(list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace zkv::cli
