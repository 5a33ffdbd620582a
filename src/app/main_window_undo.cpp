// Undo and redo in the main window: every applied change since the
// configuration was loaded can be taken back and made again. A state is the
// text of each file; restoring one reads the files anew in place, so the
// tree and the panel, which point into them, are cleared first and rebuilt.
#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <sstream>

#include "app/main_window.h"
#include "editor/config_tree.h"
#include "editor/param_panel.h"
#include "model/file_record.h"
#include "ui_main_window.h"

namespace zkv::app {

void Tfmain::CreateUndoCommands() {
  EditMnItm_ = new QMenu(this);
  EditMnItm_->setObjectName(QStringLiteral("EditMnItm"));
  EditMnItm_->setTitle(QStringLiteral("Правка"));
  ui_->MainMenu1->insertMenu(ui_->NtWrkMnItm->menuAction(), EditMnItm_);
  UndoMnItm_ = EditMnItm_->addAction(QStringLiteral("Отменить"));
  UndoMnItm_->setObjectName(QStringLiteral("UndoMnItm"));
  UndoMnItm_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  RedoMnItm_ = EditMnItm_->addAction(QStringLiteral("Повторить"));
  RedoMnItm_->setObjectName(QStringLiteral("RedoMnItm"));
  RedoMnItm_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  // The shortcuts work wherever the focus is in the window; a line edit that
  // has its own undo keeps the keys while it holds the focus.
  for (QAction* action : {UndoMnItm_, RedoMnItm_}) action->setShortcutContext(Qt::WindowShortcut);
  connect(UndoMnItm_, &QAction::triggered, this, &Tfmain::UndoClick);
  connect(RedoMnItm_, &QAction::triggered, this, &Tfmain::RedoClick);

  // In the menu bar's corner: the row above the tree is full with the object
  // buttons and the filter box.
  auto* corner = new QWidget(ui_->MainMenu1);
  corner->setObjectName(QStringLiteral("UndoRedoCorner"));
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 4, 0);
  row->setSpacing(2);
  UndoBtn_ = new QPushButton(corner);
  UndoBtn_->setObjectName(QStringLiteral("UndoBtn"));
  UndoBtn_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  RedoBtn_ = new QPushButton(corner);
  RedoBtn_->setObjectName(QStringLiteral("RedoBtn"));
  RedoBtn_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  for (QPushButton* button : {UndoBtn_, RedoBtn_}) {
    button->setFlat(true);
    button->setFixedSize(26, 20);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
  }
  ui_->MainMenu1->setCornerWidget(corner, Qt::TopRightCorner);
  connect(UndoBtn_, &QPushButton::clicked, this, &Tfmain::UndoClick);
  connect(RedoBtn_, &QPushButton::clicked, this, &Tfmain::RedoClick);
  UpdateUndoCommands();
}

void Tfmain::UpdateUndoCommands() {
  if (UndoMnItm_ == nullptr) return;
  const bool canUndo = history_.CanUndo();
  const bool canRedo = history_.CanRedo();
  UndoMnItm_->setEnabled(canUndo);
  UndoBtn_->setEnabled(canUndo);
  RedoMnItm_->setEnabled(canRedo);
  RedoBtn_->setEnabled(canRedo);
}

editor::TTreePlace Tfmain::CurrentPlace() const {
  return tree_->PlaceOf(ui_->TreeView1->currentItem());
}

void Tfmain::RecordChange() {
  history_.Checkpoint(set_, CurrentPlace());
  UpdateUndoCommands();
  UpdateModifiedMarks();
  UpdateCaption();
}

void Tfmain::UndoClick() { StepHistory(true); }

void Tfmain::RedoClick() { StepHistory(false); }

void Tfmain::StepHistory(bool back) {
  // Typed but not applied: applied, it becomes the change undone next.
  if (!ConfirmPendingEdits()) return;
  RecordChange();
  std::optional<TConfigurationSnapshot> target = back ? history_.Undo() : history_.Redo();
  if (!target) return;
  RestoreSnapshot(std::move(*target));
}

void Tfmain::RestoreSnapshot(TConfigurationSnapshot snapshot) {
  const editor::TTreeState state = editor::TTreeState::Take(*tree_);
  const editor::TTreePlace shown = snapshot.Place.empty() ? CurrentPlace() : snapshot.Place;
  // The rows and tree nodes point into the files about to be read anew.
  ClearEditor();
  const auto& files = set_.Files();
  for (std::size_t i = 0; i < files.size() && i < snapshot.Texts.size(); ++i) {
    TYAMLFile& file = *files[i];
    FileRecordHeader header;
    header.FileName = file.FileName();
    header.Directory = file.Directory();
    header.TextLength = static_cast<std::int32_t>(snapshot.Texts[i].size());
    std::istringstream in(snapshot.Texts[i]);
    if (file.Rules() != nullptr) {
      file.LoadFromStreamWithRules(in, file.Rules(), header);
    } else {
      file.LoadFromStream(in, header);
    }
  }
  history_.Restored(set_, std::move(snapshot));
  RebuildTreesAt(state, shown);
  UpdateUndoCommands();
  UpdateCaption();
}

}  // namespace zkv::app
