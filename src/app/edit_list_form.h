// TFeditList: the list editor dialog, created once at program start after the
// main window and reused for every add-object request that asks for it. It
// shows a name row and one row per parameter of the new object; the user
// names the object, fills in values, drops optional parameters and takes
// them back ("+"), then saves, which hands the object to AddObject. A save
// that AddObject refuses keeps the dialog open with the user's entries.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/object_requests.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QWidget;

namespace zkv::editor {
class TArrayEditFrm;
}

namespace zkv::app {

class TFeditList : public QDialog {
  Q_OBJECT

 public:
  // Called with the object to add; returns 0 when it was added.
  using AddObjectHandler = std::function<std::int32_t(const editor::TDoAddParamS&)>;
  // Shows the take-back menu; the default pops it up at the mouse.
  using PopupHandler = std::function<void(QMenu&)>;
  // A newly opened array editor, before it shows (its texts).
  using FrameHandler = std::function<void(QWidget& frame)>;

  explicit TFeditList(QWidget* parent = nullptr);
  ~TFeditList() override;

  void SetAddObject(AddObjectHandler handler) { addObject_ = std::move(handler); }
  void SetPopup(PopupHandler handler) { popup_ = std::move(handler); }
  void SetArrayEditorOpened(FrameHandler handler) { arrayEditorOpened_ = std::move(handler); }

  // A new opening for `request`: nothing removed in an earlier opening comes
  // along, then the rows are built (ShowAddRequest).
  void OpenRequest(const editor::TDoAddParamS& request);
  // Fills the rows for `request`, keeping what was removed so far.
  void ShowAddRequest(const editor::TDoAddParamS& request);

  void btnSaveListClick();
  void btnCancelSaveListClick();
  void Button1Click();
  // The row "-" button of the row whose editor is named `controlName`.
  void RemoveRow(const QString& controlName);
  // The take-back menu item named `itemName` ("add" + encoded name).
  void TakeBack(const QString& itemName);
  // The row "..." button: the array editor over the row's value.
  void OpenArrayEditor(const QString& controlName);
  void ArrayOk();
  void ArrayCancel();
  editor::TArrayEditFrm* ArrayEditor() const { return arrayEditor_; }

  const editor::TDoAddParamS& EditorRequest() const { return EditorRequest_; }
  const std::vector<editor::TAddParam>& RemovedParams() const { return RemovedParams_; }
  QMenu* PopupMenu1() const { return PopupMenu1_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  const std::vector<QLineEdit*>& RowEditors() const { return rowEditors_; }

 protected:
  // However the dialog closes, its rows go (FormClose).
  void done(int result) override;

 private:
  void ClearRows();
  void CreateNameRow();
  void CreateRow(const editor::TAddParam& param, int index, int top);
  // Rows are released after the handler that asked returns: the "-" button
  // that removes its own row is still running when the rows are rebuilt.
  static void Release(QWidget* widget);
  void CloseArrayEditor();

  QWidget* Panel2 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* rowsHost_ = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* btnSaveList = nullptr;
  QPushButton* btnCancelSaveList = nullptr;
  QWidget* Panel9 = nullptr;
  QMenu* PopupMenu1_ = nullptr;

  editor::TDoAddParamS EditorRequest_;
  std::vector<editor::TAddParam> RemovedParams_;
  std::vector<std::pair<QString, QString>> KeptValues_;  // control name, text
  QString KeptName_;

  QLineEdit* ArrayTarget = nullptr;
  editor::TArrayEditFrm* arrayEditor_ = nullptr;  // owned by Panel9 while open

  QLabel* nameLabel_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  std::vector<QLineEdit*> rowEditors_;
  std::vector<QWidget*> rowWidgets_;  // labels, editors and buttons

  AddObjectHandler addObject_;
  PopupHandler popup_;
  FrameHandler arrayEditorOpened_;
};

}  // namespace zkv::app
