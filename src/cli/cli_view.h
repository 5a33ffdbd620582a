// The configuration view of zkv-cli: there is no window, so status texts and
// message boxes are collected for the command to report, and the tree is
// only counted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/configuration_view.h"

namespace zkv::cli {

class TCliView : public IConfigurationView {
 public:
  void ShowStatus(std::string_view text) override { status_ = std::string(text); }
  void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }
  void SetCaption(std::string_view) override {}
  void EnableDeviceCommands() override {}
  void ClearExchangeStatus() override {}
  void ClearEditor() override { treeFiles_ = 0; }
  void BuildTree(TYAMLFile&) override { ++treeFiles_; }
  bool TreeIsEmpty() const override { return treeFiles_ == 0; }
  void ClearShownPath() override {}

  // The message boxes and the status text that stayed, as a user would have
  // seen them; empty when a load went well.
  std::vector<std::string> Problems() const;

 private:
  std::string status_;
  std::vector<std::string> messages_;
  int treeFiles_ = 0;
};

}  // namespace zkv::cli
