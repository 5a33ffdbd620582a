// Fixtures of the compare tests: the demo configuration as bytes, and edits of it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "compare/configuration_texts.h"
#include "validation/script_host.h"

namespace zkv::test {

inline std::string ReadDemoFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZKV_SOURCE_DIR) / "examples" / "demo" / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rules of examples/demo; they use scripts, so the host is installed.
inline std::string DemoRules() {
  TScriptHost::Instance().Install();
  return ReadDemoFile("configurator.yaml");
}

// The files of examples/demo as a device would send them.
inline compare::TConfigurationTexts DemoTexts() {
  TScriptHost::Instance().Install();
  compare::TConfigurationTexts texts;
  for (const char* name : {"network.yaml", "services.yaml", "system.yaml"}) {
    texts.files.push_back(compare::TFileText{name, ReadDemoFile(name)});
  }
  return texts;
}

// `text` with its only occurrence of `from` replaced by `to`.
inline std::string ReplaceOnce(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace zkv::test
