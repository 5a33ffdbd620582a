// What the window tests share around a window of their own: a copy of the
// demo configuration to load, a file read back, the settings of a window
// that answers through the test's prompts, and a window with the demo
// loaded.
#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/temp_folder.h"
#include "app/main_window.h"
#include "recording_prompts.h"

namespace zkv::app::test {

// Copies examples/demo into `to`, created; with `yamlOnly` only its YAML
// files.
void CopyDemo(const std::filesystem::path& to, bool yamlOnly = false);
std::string ReadFile(const std::filesystem::path& path);
// A window of a test: its program folder, no fixed port to listen on, its
// questions answered by `prompts`.
TWindowSettings TestWindowSettings(const std::filesystem::path& appDir, const std::filesystem::path& workingFolder,
                                   IUserPrompts& prompts);

// The window shown, with root/demo (a copy of the demo) loaded.
class TDemoWindow {
 protected:
  TDemoWindow();
  ~TDemoWindow();

  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  zkv::test::TTempFolder folder;
  const std::filesystem::path root = folder.Path();
  TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
};

}  // namespace zkv::app::test
