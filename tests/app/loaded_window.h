// A window with a configuration folder loaded and the list editor as its
// dialog: the fixture of the tests that add, delete, rename and undo objects.
#pragma once

#include <QString>
#include <QTreeWidget>
#include <memory>
#include <string_view>

#include "../common/temp_folder.h"
#include "app/edit_list_form.h"
#include "app/main_window.h"
#include "recording_prompts.h"

namespace zkv::app::test {

class TLoadedWindow {
 protected:
  // The folder's conf/ holds `rules` as configurator.yaml and `config` as
  // network.yaml; app/ holds `options` as options.conf when given.
  TLoadedWindow(std::string_view rules, std::string_view config, std::string_view options = {});
  ~TLoadedWindow();

  // Loads conf/ again, as Configuration -> Load files does.
  void Load();
  QTreeWidget* Tree() const;
  // Makes the tree node with this caption current, as a click does.
  void Select(const QString& caption);

  zkv::test::TTempFolder folder;
  TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
  std::unique_ptr<TFeditList> editList;
};

}  // namespace zkv::app::test
