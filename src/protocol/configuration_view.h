// IConfigurationView: what loading and reading a configuration shows to the
// user. The window implements it with its widgets, zkv-cli with its output,
// tests with a recorder; the engine never touches a widget.
#pragma once

#include <string_view>

namespace zkv {

class TYAMLFile;

class IConfigurationView {
 public:
  virtual ~IConfigurationView() = default;

  // The second panel of the status bar.
  virtual void ShowStatus(std::string_view text) = 0;
  // A modal message box with an OK button.
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // Enables the device command button (BitBtn6).
  virtual void EnableDeviceCommands() = 0;
  // Empties statuslbl, the status line of the device exchange.
  virtual void ClearExchangeStatus() = 0;
  // Hides and clears the parameter panel, clears the tree and its node map,
  // empties the shown node path and blanks Label2: called before the loaded
  // configuration is freed, so that nothing keeps pointing into it.
  virtual void ClearEditor() = 0;
  // Adds the tree nodes of one loaded configuration file.
  virtual void BuildTree(TYAMLFile& file) = 0;
  virtual bool TreeIsEmpty() const = 0;
  // Empties the shown node path.
  virtual void ClearShownPath() = 0;
};

}  // namespace zkv
