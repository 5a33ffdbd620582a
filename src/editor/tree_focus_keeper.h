// TTreeFocusKeeper: the tree keeps showing where the engineer is while they
// work in the parameter panel, and a click on the node already shown leaves
// the keyboard focus in the panel's editor it was in.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QWidget;

namespace zkv::editor {

class TTreeFocusKeeper : public QObject {
 public:
  // Owned by `tree`. Focus is given back only to an editor inside `home`
  // (the panel's scroll box).
  TTreeFocusKeeper(QTreeWidget& tree, QWidget& home);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selection keeps the active colours when the tree loses the focus.
  void ApplySelectionLook();
  void FocusChanged(QWidget* old, QWidget* now);
  void GiveFocusBack();

  QTreeWidget& tree_;
  QWidget& home_;
  // The panel editor that had the focus before a press moved it to the tree,
  // and its name: the panel may rebuild its rows and the editor with them.
  QPointer<QWidget> lastEditor_;
  QString lastEditorName_;
  bool pressOnCurrent_ = false;
};

}  // namespace zkv::editor
