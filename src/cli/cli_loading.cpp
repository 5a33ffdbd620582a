#include "cli/cli_loading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/error_capture.h"
#include "cli/terminal_text.h"
#include "validation/script_host.h"

namespace zkv::cli {

std::optional<std::string> OpenError(const std::string& path) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "cannot open " + path + ": " + std::strerror(errno);
  // A directory opens but does not read: try one byte to get its reason too.
  errno = 0;
  const bool failed = std::fgetc(f) == EOF && std::ferror(f) != 0;
  const int readErrno = errno;
  std::fclose(f);
  if (failed) return "cannot open " + path + ": " + std::strerror(readErrno);
  return std::nullopt;
}

// Errors quote device-sent text (file names, captions, status texts): kept to one harmless line.
void PrintError(const std::string& message) {
  const std::string line = EscapeControls(message);
  if (TErrorCapture::Record(line)) std::cerr << line << '\n' << std::flush;
}

std::unique_ptr<TYAMLFile> LoadRules(const std::string& rulesPath) {
  if (auto error = OpenError(rulesPath)) {
    PrintError(*error);
    return nullptr;
  }
  auto rules = std::make_unique<TYAMLFile>();
  const std::int32_t code = rules->LoadFromFile(rulesPath);
  if (code != 0) {
    PrintError("cannot load rules " + rulesPath + ": load code " + std::to_string(code));
    return nullptr;
  }
  return rules;
}

std::int32_t LoadWithRules(TYAMLFile& file, const std::string& path, TYAMLFile* rules) {
  if (rules == nullptr) return file.LoadFromFile(path);
  // Reading with rules runs scripts ($SCRIPT visible names, list scripts): every
  // command must see the captions the window shows, not empty ones.
  TScriptHost::Instance().Install();
  return file.LoadFromFileWithRules(path, rules);
}

std::optional<LoadedConfig> LoadConfig(const std::string& path, const std::string& rulesPath) {
  LoadedConfig loaded;
  if (!rulesPath.empty()) {
    loaded.rules = LoadRules(rulesPath);
    if (!loaded.rules) return std::nullopt;
  }
  if (auto error = OpenError(path)) {
    PrintError(*error);
    return std::nullopt;
  }
  loaded.file = std::make_unique<TYAMLFile>();
  loaded.result = LoadWithRules(*loaded.file, path, loaded.rules.get());
  return loaded;
}

}  // namespace zkv::cli
