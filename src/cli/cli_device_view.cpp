#include "cli/cli_device_view.h"

#include <iostream>

#include "cli/cli_loading.h"
#include "cli/terminal_text.h"

namespace zkv::cli {

void TCliDeviceView::ShowStatusPanel(const protocol::TStatusPanel& panel) {
  // An error stays for the command to print once, with its outcome.
  if (panel.visible && !panel.text.empty() && !panel.isError) std::cerr << EscapeControls(panel.text) << "\n";
}

void TCliDeviceView::SetStatusBarText(int panel, const std::string& text) {
  // Only the second panel carries errors; the first shows progress.
  if (panel == 1 && !text.empty()) {
    failed_ = true;
    PrintError(text);
  }
}

void TCliDeviceView::ShowMessage(const std::string& text) {
  PrintError(text);
  lastMessage_ = text;
}

void TCliDeviceView::WriteDebugLog(const std::string& line) {
  if (verbose_) std::cerr << "log: " << EscapeControls(line) << "\n";
}

}  // namespace zkv::cli
