#include "cli/cli_device_view.h"

#include <iostream>

#include "cli/cli_loading.h"

namespace zkv::cli {

void TCliDeviceView::ShowStatusPanel(const protocol::TStatusPanel& panel) {
  if (panel.visible && !panel.text.empty()) std::cerr << panel.text << "\n";
}

void TCliDeviceView::SetStatusBarText(int panel, const std::string& text) {
  // Only the second panel carries errors; the first shows progress.
  if (panel == 1 && !text.empty()) {
    failed_ = true;
    PrintError(text);
  }
}

void TCliDeviceView::ShowMessage(const std::string& text) { PrintError(text); }

void TCliDeviceView::WriteDebugLog(const std::string& line) {
  if (verbose_) std::cerr << "log: " << line << "\n";
}

}  // namespace zkv::cli
