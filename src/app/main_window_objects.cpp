// The main window's commands that change the structure of the configuration:
// add, delete and rename objects, and the device's own commands. Each change
// of an object rebuilds the tree and selects the node it was about.
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "app/edit_list_form.h"
#include "app/ini_file.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/rename_frame.h"
#include "editor/config_tree.h"
#include "editor/object_editing.h"
#include "editor/param_panel.h"
#include "ui_main_window.h"

namespace zkv::app {
namespace {

constexpr char kValidationErrorTitle[] = "Validation error";
constexpr QStringView kServerCommand = u"servercommand";
// The rename frame's panel: the titled frame and a 4-pixel border.
constexpr QSize kRenamePanelSize(328, 74);
constexpr int kRenamePanelTop = 40;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void Tfmain::ConnectObjectCommands() {
  PopupMenu1_ = new QMenu(this);
  PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  popup_ = [](QMenu& menu) { menu.popup(QCursor::pos()); };
  ui_->Panel8->resize(kRenamePanelSize);
  // It lies over the tree: the nodes below must not show through.
  ui_->Panel8->setAutoFillBackground(true);
  connect(ui_->BitBtn4, &QPushButton::clicked, this, &Tfmain::BitBtn4Click);
  connect(ui_->BitBtn6, &QPushButton::clicked, this, &Tfmain::BitBtn6Click);
  connect(ui_->BitBtn7, &QPushButton::clicked, this, &Tfmain::BitBtn7Click);
  connect(ui_->BitBtn8, &QPushButton::clicked, this, &Tfmain::BitBtn8Click);
  connect(ui_->BitBtn9, &QPushButton::clicked, this, &Tfmain::BitBtn9Click);
  // The row goes with the redraw, its "-" button too: the deletion waits
  // until that button's click has returned.
  panel_->SetDeleteParam([this](const editor::TParamRow& row) {
    QMetaObject::invokeMethod(this, [this, path = row.Path] { DeleteParameter(path); }, Qt::QueuedConnection);
  });
}

TYAMLFile* Tfmain::FindFile(std::string_view fileName) const {
  const std::int32_t index = set_.FindFileIndex(fileName);
  return index < 0 ? nullptr : set_.Files()[static_cast<std::size_t>(index)].get();
}

void Tfmain::ShowValidationError(const std::string& text) {
  Prompts().ShowError(this, QString::fromLatin1(kValidationErrorTitle), Q(text));
}

void Tfmain::BitBtn4Click() {
  PopupMenu1_->clear();
  if (Tree().CurrentEntry() == nullptr) return;
  AddRequests.clear();
  if (TYAMLFile* file = FindFile(panel_->CurrentFileName())) {
    AddRequests.push_back(editor::AddParameterRequest(*file, panel_->CurrentPath(), panel_->MissingParams()));
    for (const editor::TAddParam& param : AddRequests.front().Params) {
      QAction* item = PopupMenu1_->addAction(Q(param.ParamName.empty() ? param.Name : param.ParamName));
      item->setObjectName(Q(param.MenuName));
      const QString name = item->objectName();
      connect(item, &QAction::triggered, this, [this, name] { AddMenuItemClick(name); });
    }
  }
  popup_(*PopupMenu1_);
}

void Tfmain::KeepPanelValues() {
  for (const editor::TParamRow& row : panel_->Rows()) {
    panel_->PendingValues().push_back({row.ControlName, editor::TParamPanel::EditorValue(row)});
  }
}

void Tfmain::AddParameterItemClick(const QString& itemName) {
  const editor::TAddParam* chosen = nullptr;
  for (const editor::TAddParam& param : AddRequests.front().Params) {
    if (Q(param.MenuName) == itemName) chosen = &param;  // the last one of a name
  }
  TYAMLFile* file = FindFile(panel_->CurrentFileName());
  if (chosen == nullptr || file == nullptr) return;
  // Like a deletion, an addition keeps what the user typed in the other rows.
  KeepPanelValues();
  editor::AddParameter(*file, panel_->CurrentPath(), *chosen);
  std::vector<std::string>& missing = panel_->MissingParams();
  const auto found = std::find(missing.begin(), missing.end(), chosen->Name);
  if (found != missing.end()) missing.erase(found);
  panel_->Redraw();
  RecordChange();
}

void Tfmain::DeleteParameter(const std::string& path) {
  if (Tree().CurrentEntry() == nullptr) return;
  TYAMLFile* file = FindFile(panel_->CurrentFileName());
  const TCatYAMLNestedObject* node = file != nullptr ? file->FindNode(path) : nullptr;
  if (node == nullptr) return;
  const std::string name = node->Name.str();
  // The other rows come back with what the user typed and did not apply.
  KeepPanelValues();
  file->DeleteNode(path);
  panel_->MissingParams().push_back(name);
  panel_->Redraw();
  RecordChange();
}

void Tfmain::BitBtn7Click() {
  PopupMenu1_->clear();
  AddRequests.clear();
  // An object change rebuilds the tree, which drops the panel's texts.
  if (tree_->CurrentEntry() == nullptr || !ConfirmPendingEdits()) return;
  const editor::TCatTreeMap* entry = tree_->CurrentEntry();
  if (entry == nullptr) return;
  TYAMLFile* file = FindFile(entry->FileName);
  if (file == nullptr) return;
  addFileName_ = entry->FileName;
  addPath_ = entry->Path.str();
  AddRequests = editor::AddObjectRequests(*file, *entry);
  // The default names' scripts may have added, deleted or renamed nodes.
  panel_->FollowStructureChange();
  for (const editor::TDoAddParamS& request : AddRequests) {
    QAction* item = PopupMenu1_->addAction(Q(request.Caption));
    item->setObjectName(Q(request.MenuName));
    const QString name = item->objectName();
    connect(item, &QAction::triggered, this, [this, name] { AddMenuItemClick(name); });
  }
  popup_(*PopupMenu1_);
}

void Tfmain::AddMenuItemClick(const QString& itemName) {
  if (itemName.contains(kServerCommand)) {
    bool isNumber = false;
    const int index = itemName.mid(static_cast<qsizetype>(kServerCommand.size())).toInt(&isNumber);
    const auto& commands = set_.DeviceCommands();
    if (!isNumber || index < 0 || static_cast<std::size_t>(index) >= commands.size()) return;
    exchange_->RunDeviceCommand(commands[static_cast<std::size_t>(index)].CommandText);
    return;
  }
  if (AddRequests.empty()) return;
  if (!AddRequests.front().IsObjectRequest) {
    AddParameterItemClick(itemName);
    return;
  }
  const editor::TDoAddParamS* chosen = nullptr;
  for (const editor::TDoAddParamS& request : AddRequests) {
    if (Q(request.MenuName) == itemName) chosen = &request;  // the last one of a name
  }
  if (chosen == nullptr || QString::fromStdString(chosen->Action).trimmed() != QStringLiteral("showaddform")) return;
  if (editList_ == nullptr) return;
  editList_->OpenRequest(*chosen);
  ApplyDialogLanguage(editList_, TIniFile::FromFile(CurrentLanguageFile()), "FeditList");
  editList_->setWindowTitle(QStringLiteral("Добавить ") + Q(chosen->Caption));
  editList_->open();
}

std::int32_t Tfmain::AddObject(const editor::TDoAddParamS& request) {
  TYAMLFile* file = FindFile(addFileName_);
  TConfigValidator* validator = set_.Validator();
  if (file == nullptr || validator == nullptr) return 1;
  const editor::TObjectEditResult result = editor::AddObject(*file, *validator, addPath_, request);
  if (!result.Message.empty()) {
    ShowValidationError(result.Message);
  } else if (result.Errors != 0 && !result.Attempted &&
             editor::PathExists(*file, editor::ChildPath(addPath_, request.MenuName))) {
    // Refused before anything changed: without a box the click would seem lost.
    ShowValidationError(windowTexts_.ObjectExists + request.MenuName);
  }
  if (result.Attempted) {
    ui_->ScrollBox1->hide();
    const editor::TTreeState state = editor::TTreeState::Take(*tree_);
    // Refused by validation: the object went again, its parent stays the place.
    const std::string shown = result.Errors == 0 ? editor::ChildPath(addPath_, request.MenuName) : addPath_;
    RebuildTreesAt(state, {addFileName_, shown});
    RecordChange();
  }
  return result.Errors;
}

void Tfmain::BitBtn8Click() {
  if (tree_->CurrentEntry() == nullptr || !ConfirmPendingEdits()) return;
  const editor::TCatTreeMap* entry = tree_->CurrentEntry();
  if (entry == nullptr || entry->Node == nullptr || entry->IsListItem) return;
  const std::string fileName = entry->FileName;
  const std::string path = entry->Path.str();
  if (FindFile(fileName) == nullptr || entry->TreeNode == nullptr) return;
  if (!ConfirmDeleteObject(*entry->TreeNode, *entry->Node)) return;
  // The box ran an event loop: a download may have replaced the file since.
  TYAMLFile* file = FindFile(fileName);
  if (file == nullptr || file->FindNode(path) == nullptr) return;
  const editor::TTreeState state = editor::TTreeState::Take(*tree_);
  file->DeleteNode(path);
  RebuildTreesAt(state, editor::ParentPlace(fileName, path));
  RecordChange();
}

void Tfmain::BitBtn9Click() {
  if (tree_->CurrentEntry() == nullptr || !ConfirmPendingEdits()) return;
  const editor::TCatTreeMap* entry = tree_->CurrentEntry();
  if (entry == nullptr) return;
  renameFileName_ = entry->FileName;
  if (renameFrame_ != nullptr) RenameCancel();
  renameFrame_ = new TRenameFrame(ui_->Panel8);
  renameFrame_->move(4, 4);
  connect(renameFrame_, &TRenameFrame::OkClicked, this, &Tfmain::RenameOk);
  connect(renameFrame_, &TRenameFrame::CancelClicked, this, &Tfmain::RenameCancel);
  ApplyDialogLanguage(renameFrame_, TIniFile::FromFile(CurrentLanguageFile()), "RenameFrame");
  if (entry->Node != nullptr && !entry->IsListItem) {
    renameFrame_->SetName(Q(entry->Node->Rule().MacroPrefix.str()), Q(entry->Node->Name.str()));
    renamePath_ = entry->Path.str();
  }
  PlaceRenamePanel();
  renameFrame_->show();
  ui_->Panel8->show();
  ui_->Panel8->raise();
  renameFrame_->NameEdit()->setFocus();
}

void Tfmain::PlaceRenamePanel() {
  // The panel is wider than the tree's default column, so it reaches over
  // the device list: it starts below the list's header row, which stays
  // readable wherever the splitters put it.
  QWidget* host = ui_->Panel8->parentWidget();
  const QHeaderView* header = ui_->ListView1->header();
  const int headerBottom = header->isVisible() ? header->mapTo(host, QPoint(0, header->height())).y() : 0;
  ui_->Panel8->move(0, std::max(kRenamePanelTop, headerBottom));
}

void Tfmain::RenameOk() {
  TYAMLFile* file = FindFile(renameFileName_);
  TConfigValidator* validator = set_.Validator();
  if (renameFrame_ == nullptr || file == nullptr || validator == nullptr || renamePath_.empty()) {
    RenameCancel();
    return;
  }
  const editor::TObjectEditResult result = editor::RenameObject(
      *file, *validator, renamePath_, renameFrame_->Prefix().toStdString(), renameFrame_->NameEdit()->text().toStdString());
  renameFrame_->SetErrorLook(result.Errors != 0);
  if (!result.Message.empty()) ShowValidationError(result.Message);
  if (!result.Attempted) return;  // the frame stays for another name
  ui_->ScrollBox1->hide();
  editor::TTreeState state = editor::TTreeState::Take(*tree_);
  std::string shown = renamePath_;
  if (result.Errors == 0) {
    shown = editor::ChildPath(editor::ParentPlace(renameFileName_, renamePath_).Path,
                              (renameFrame_->Prefix() + renameFrame_->NameEdit()->text()).toStdString());
    state.Rename(renameFileName_, renamePath_, shown);
  }
  const std::string fileName = renameFileName_;
  RenameCancel();
  RebuildTreesAt(state, {fileName, shown});
  RecordChange();
}

void Tfmain::RenameCancel() {
  ui_->Panel8->hide();
  if (renameFrame_ == nullptr) return;
  // Called from the frame's own button: it goes once the click is over.
  renameFrame_->hide();
  renameFrame_->deleteLater();
  renameFrame_ = nullptr;
  renamePath_.clear();
}

void Tfmain::BitBtn6Click() {
  PopupMenu1_->clear();
  if (!exchange_->DeviceId().empty()) {
    const auto& commands = set_.DeviceCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
      QAction* item = PopupMenu1_->addAction(Q(commands[i].CommandCaption));
      item->setObjectName(kServerCommand.toString() + QString::number(i));
      const QString name = item->objectName();
      connect(item, &QAction::triggered, this, [this, name] { AddMenuItemClick(name); });
    }
  }
  popup_(*PopupMenu1_);
}

}  // namespace zkv::app
