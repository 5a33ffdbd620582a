// What the protocol logic shows. The window implements it with widgets, the
// command line with printed lines, tests with a recorder.
#pragma once

#include <string>

#include "protocol/device_list.h"

namespace zkv::protocol {

struct TStatusPanel {
  bool visible = false;
  std::string text;
  bool isError = false;  // red text instead of black
  bool progressVisible = false;
  bool loginBoxVisible = false;
  bool errorOkVisible = false;
};

enum class TViewControl { SaveButton, DeviceCommandsButton };

class IDeviceView {
 public:
  virtual ~IDeviceView() = default;
  virtual void ClearDevices() = 0;
  virtual void AddDevice(const TDeviceRow& row) = 0;
  virtual void ShowStatusPanel(const TStatusPanel& panel) = 0;
  // Panel 0 is the first panel of the status bar.
  virtual void SetStatusBarText(int panel, const std::string& text) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetEnabled(TViewControl control, bool enabled) = 0;
  // A message box the user closes.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void WriteDebugLog(const std::string& line) = 0;
};

}  // namespace zkv::protocol
