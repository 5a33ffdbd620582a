// What the protocol logic shows. The window implements it with widgets, the
// command line with printed lines, tests with a recorder.
#pragma once

#include <string>
#include <string_view>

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

// Save and Apply (savebtn and its menu item), the device command button
// (BitBtn6), and the tree with its parameter panel, which is read-only while
// a configuration is on its way to a device.
enum class TViewControl { SaveButton, DeviceCommandsButton, Editor };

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
  // The device's icon strip, a PNG already checked to be 32 x 320: ten icons
  // of 32 x 32 from top to bottom (ImageList1). Nothing shows them yet.
  virtual void SetDeviceIcons(std::string_view png) { static_cast<void>(png); }
};

}  // namespace zkv::protocol
