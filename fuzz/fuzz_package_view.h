// A view for the package fuzz targets: it only keeps what the invariants check.
#pragma once

#include <string>
#include <string_view>

#include "protocol/configuration_view.h"

namespace zkv::fuzz {

class TFuzzView : public IConfigurationView {
 public:
  void ShowStatus(std::string_view text) override { status = std::string(text); }
  void ShowMessage(std::string_view text) override { message = std::string(text); }
  void SetCaption(std::string_view) override {}
  void EnableDeviceCommands() override {}
  void ClearExchangeStatus() override {}
  void ClearEditor() override { trees = 0; }
  void BuildTree(TYAMLFile&) override { ++trees; }
  bool TreeIsEmpty() const override { return trees == 0; }
  void ClearShownPath() override {}

  std::string status;
  std::string message;
  int trees = 0;
};

}  // namespace zkv::fuzz
