/*
 * Sets up window tests on disk: a copy of the demo files and a window that loads them through its
 * own action, as a user would.
 */
#include "demo_window.h"

#include <QAction>
#include <fstream>
#include <iterator>

namespace zkv::app::test {

namespace fs = std::filesystem;

void CopyDemo(const fs::path& to, bool yamlOnly) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(fs::path(ZKV_SOURCE_DIR) / "examples/demo")) {
    // copy_file without options throws when the target exists, so the folder must not already hold
    // these files.
    if (!yamlOnly || entry.path().extension() == ".yaml") fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TWindowSettings TestWindowSettings(const fs::path& appDir, const fs::path& workingFolder, IUserPrompts& prompts) {
  TWindowSettings settings;
  settings.appDir = appDir;
  settings.workingFolder = workingFolder;
  settings.port = 0;
  settings.prompts = &prompts;
  return settings;
}

TDemoWindow::TDemoWindow() {
  fs::create_directories(root / "app");
  CopyDemo(root / "demo");
  window = std::make_unique<Tfmain>(TestWindowSettings(root / "app", root, prompts));
  window->show();
  // Set before the trigger, so that a folder question raised by the action finds its answer.
  prompts.folders = {QString::fromStdString((root / "demo").string())};
  Find<QAction>("LoadFilesMnItm")->trigger();
}

// The window goes first, while the prompts its settings point to and the folder still exist.
TDemoWindow::~TDemoWindow() { window.reset(); }

}  // namespace zkv::app::test
