/*
 * Puts a real main window over a temporary folder and loads conf/ through the menu action, with
 * the folder chooser answered in advance. The files must be written and the dialog attached before
 * the first load, which ends the constructor. Tests then reach tree nodes by caption.
 */
#include "loaded_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <string>

namespace zkv::app::test {

TLoadedWindow::TLoadedWindow(std::string_view rules, std::string_view config, std::string_view options) {
  std::filesystem::create_directories(folder.Path() / "app");
  std::filesystem::create_directories(folder.Path() / "conf");
  if (!options.empty()) folder.Write("app/options.conf", options);
  folder.Write("conf/configurator.yaml", rules);
  folder.Write("conf/network.yaml", config);
  TWindowSettings settings;
  settings.appDir = folder.Path() / "app";
  settings.workingFolder = folder.Path() / "app";
  settings.port = 0;
  settings.prompts = &prompts;
  window = std::make_unique<Tfmain>(settings);
  editList = std::make_unique<TFeditList>(window.get());
  window->SetDialogs(editList.get(), nullptr);
  window->SetPopup([](QMenu&) {});
  Load();
}

// The editor was built on the window, so it goes first.
TLoadedWindow::~TLoadedWindow() {
  editList.reset();
  window.reset();
}

void TLoadedWindow::Load() {
  prompts.folders = {QString::fromStdString((folder.Path() / "conf").string())};
  window->findChild<QAction*>(QStringLiteral("LoadFilesMnItm"))->trigger();
}

QTreeWidget* TLoadedWindow::Tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("TreeView1")); }

void TLoadedWindow::Select(const QString& caption) {
  const auto found = Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  // A missing or repeated caption fails the test, but the assertion leaves only this function: the
  // caller goes on with the old current item.
  ASSERT_EQ(found.size(), 1) << caption.toStdString();
  Tree()->setCurrentItem(found.front());
}

}  // namespace zkv::app::test
