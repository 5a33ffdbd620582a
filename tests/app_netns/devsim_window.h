// What the window's tests against zkv-devsim share: waiting for the network
// without blocking the window, and a window with a simulated device serving
// a copy of the demo configuration.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/recording_prompts.h"
#include "../common/temp_folder.h"
#include "../netns/netns_test_util.h"
#include "app/main_window.h"

class QTreeWidget;

namespace zkv::app::test {

// Runs the event loop until `done` holds; false when `milliseconds` pass first.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000);

class TDevsimWindow {
 protected:
  // root/device holds a copy of the demo (its YAML files only when
  // `yamlOnly`), which the simulated device serves and is changed by a send.
  explicit TDevsimWindow(bool yamlOnly);
  ~TDevsimWindow();

  // The simulated device, answering from 127.0.0.1, with extra `options`.
  std::unique_ptr<netns::TChildProcess> StartDevice(std::vector<std::string> options = {});

  // The window (of type TWindow, a Tfmain) with root as its program folder,
  // shown and listening.
  template <typename TWindow = Tfmain>
  TWindow& Open() {
    TWindowSettings settings;
    settings.appDir = root;
    settings.workingFolder = root;
    settings.prompts = &prompts;
    auto opened = std::make_unique<TWindow>(settings);
    TWindow& shown = *opened;
    window = std::move(opened);
    window->show();
    // Answers that come before the receiving thread listens are lost.
    EXPECT_TRUE(window->Reader().WaitUntilListening(std::chrono::seconds(5)));
    return shown;
  }

  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  QTreeWidget* List() const;
  // Shows eth0 of network.yaml and returns its MTU box; nullptr when either is missing.
  QLineEdit* ShowMtu();
  // Types `value` into eth0's MTU box and applies it.
  void ApplyMtu(const char* value);

  zkv::test::TTempFolder folder;
  const std::filesystem::path root = folder.Path();
  const std::filesystem::path device = root / "device";
  TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
};

}  // namespace zkv::app::test
