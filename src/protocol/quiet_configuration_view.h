// TQuietConfigurationView: a view that shows nothing, for a configuration
// loaded aside (a backup compared or checked, a benchmark's input) that must
// not reach what the user sees.
#pragma once

#include <string_view>

#include "protocol/configuration_view.h"

namespace zkv {

class TQuietConfigurationView : public IConfigurationView {
 public:
  void ShowStatus(std::string_view) override {}
  void ShowMessage(std::string_view) override {}
  void SetCaption(std::string_view) override {}
  void EnableDeviceCommands() override {}
  void ClearExchangeStatus() override {}
  void ClearEditor() override {}
  void BuildTree(TYAMLFile&) override {}
  bool TreeIsEmpty() const override { return true; }  // nothing is ever built
  void ClearShownPath() override {}
};

}  // namespace zkv
