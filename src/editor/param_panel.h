// TParamPanel: the rows of the parameter panel for the tree node shown — one
// caption, one editor and up to two narrow buttons per leaf parameter — and
// the editing cycle over them: change counting, change scripts with their
// redraws, apply with validation, the write-back when the node is left and
// the array editor.
//
// Every row keeps the path of its node as the tree map spells it (a node's
// own Path field is empty at the top level and goes stale under a renamed
// node), and every operation takes its paths from there; control names only
// name the widgets.
//
// Drop-down item, change and check scripts may add, delete or rename nodes
// of any loaded file. The rows' node pointers and the tree's entries hold
// only while the files keep the structure the tree was built from: after
// every script run the panel compares, and when it changed it rebuilds the
// tree, finds the node shown again by its place and fills the rows anew,
// keeping what the user typed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "editor/array_edit_frame.h"
#include "editor/cat_tree_map.h"
#include "editor/tree_place.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidgetItem;
class QWidget;

namespace zkv {
class TConfigurationSet;
class TYAMLFile;
struct TCatYAMLNestedObject;
}  // namespace zkv

namespace zkv::editor {

class TConfigTree;

// An editor value kept across a redraw; Name is an encoded control name.
struct TSavedParam {
  std::string Name;
  std::string Value;
};

struct TValueChangeWatchdogData {
  std::string ControlName;     // plain, before encoding
  std::string CommittedValue;  // what the model holds for the row, as the editor shows it
  TCatYAMLNestedObject* Node = nullptr;
  std::string FileName;
  QTreeWidgetItem* TreeNode = nullptr;
};

enum class TEditorKind { DropDown, CheckBox, EditBox };

struct TParamRow {
  std::string Path;         // the node's path in its file
  std::string ControlName;  // encoded; the editor's object name
  TEditorKind Kind = TEditorKind::EditBox;
  bool IsArray = false;
  std::string BlockHeader;  // "|", ">-", ... of a block value, edited in its own frame; empty otherwise
  TValueChangeWatchdogData Watchdog;
  QLabel* Label = nullptr;
  QWidget* Editor = nullptr;
  QPushButton* OpenButton = nullptr;    // "..." of an array
  QPushButton* DeleteButton = nullptr;  // "-" of a parameter that is not required
};

// The window's controls the panel fills and enables; all owned by the window.
struct TParamPanelWidgets {
  QWidget* Window = nullptr;  // takes the focus before rows are destroyed
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* pthlbl = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* BitBtn4 = nullptr;  // add parameter
  QPushButton* BitBtn5 = nullptr;  // apply
  QPushButton* BitBtn7 = nullptr;  // add object
  QPushButton* BitBtn8 = nullptr;  // delete object
  QPushButton* BitBtn9 = nullptr;  // rename
  QWidget* Panel9 = nullptr;       // host of the array editor
};

class TParamPanel : public QObject {
 public:
  enum class TShowMode { Full, Redraw };
  using DeleteParamHandler = std::function<void(const TParamRow&)>;
  using LogHandler = std::function<void(const std::string&)>;
  using MessageHandler = std::function<void(const QString& title, const QString& text)>;
  using FrameHandler = std::function<void(QWidget& frame)>;

  TParamPanel(TParamPanelWidgets widgets, TConfigurationSet& set, TConfigTree& tree, QObject* parent = nullptr);
  ~TParamPanel() override;
  TParamPanel(const TParamPanel&) = delete;
  TParamPanel& operator=(const TParamPanel&) = delete;

  // The "-" button of a row (deleting a parameter is the add/delete work's).
  void SetDeleteParam(DeleteParamHandler handler) { deleteParam_ = std::move(handler); }
  void SetDebugLog(LogHandler handler) { log_ = std::move(handler); }
  // The modal "Validation error" box.
  void SetShowError(MessageHandler handler) { showError_ = std::move(handler); }
  // A newly opened array editor, before it shows: its texts are the
  // window's language.
  void SetArrayEditorOpened(FrameHandler handler) { arrayEditorOpened_ = std::move(handler); }

  // `node` may stand in a tree that scripts have made stale since: it is then
  // found again by its place in the rebuilt tree.
  void ShowNodeInPanel(QTreeWidgetItem* node, TShowMode mode);
  // When a script changed the structure of a file since the tree was built,
  // rebuilds the tree and the rows as above; true when it did. Whoever runs a
  // script outside the panel calls it before the event loop runs again.
  bool FollowStructureChange();
  // Fills the panel again for the node shown, keeping MissingParams and
  // taking values from PendingValues (emptied afterwards).
  void Redraw();
  void ClearEditorPanel();
  // Clears the panel and forgets the node shown (the tree is being rebuilt
  // or closed).
  void Reset();

  void EditorValueChange(QWidget* sender);
  // Returns the number of rows that failed validation.
  int BitBtn5Click();
  // Puts the committed value of every row the user changed back into the model.
  void LeaveNode();
  void OpenArrayEditor(std::size_t row);
  void ArrayEditorOk();
  void ArrayEditorCancel();

  // Whether a row's value differs from what the model holds (by the rule of
  // change counting): edits that a new fill would drop.
  bool HasPendingEdits() const;
  bool ValidationFailed() const noexcept { return validationFailed_; }

  const std::vector<TParamRow>& Rows() const noexcept { return rows_; }
  const TParamRow* FindRow(std::string_view controlName) const;
  // The value a row's editor holds: its text, or by its tick the boolean
  // word in the spelling of the committed value.
  static std::string EditorValue(const TParamRow& row);
  bool RowChanged(const TParamRow& row) const;
  const std::vector<std::string>& ShownParamPaths() const noexcept { return shownParamPaths_; }
  std::vector<std::string>& MissingParams() noexcept { return missingParams_; }
  std::vector<TSavedParam>& PendingValues() noexcept { return pendingValues_; }
  const std::string& CurrentPath() const noexcept { return currentPath_; }
  const std::string& CurrentFileName() const noexcept { return currentFileName_; }
  // The tree node whose parameters are shown; nullptr when none.
  QTreeWidgetItem* ShownTreeNode() const noexcept { return shownTreeNode_; }
  TArrayEditFrm* ArrayEditor() const { return arrayEditor_; }

 private:
  // One fill of the rows; false when a script changed the structure on the
  // way, and the rows built so far are gone again.
  bool FillRows(QTreeWidgetItem* node, TShowMode mode);
  // False (and no row made) when the drop-down script changed the structure.
  bool CreateParamEditor(TCatYAMLNestedObject& node, const std::string& path, const std::string& plainName,
                         TYAMLFile* file, QTreeWidgetItem* treeNode);
  QStringList DropDownItems(TCatYAMLNestedObject& node, TYAMLFile* file) const;
  bool TreeIsCurrent() const;
  // The row's node: its pointer while the tree is current, else found again by path.
  TCatYAMLNestedObject* RowNode(const TParamRow& row, const TYAMLFile& file) const;
  // The user's changed rows, by path, for a fill to show again.
  void SaveChangedRows();
  // The panel with no node: a place that no longer exists.
  void ShowNoNode();
  const TSavedParam* SavedFor(const std::vector<TSavedParam>& values, const std::string& name) const;
  void SetPathCaption(const std::string& path);
  void EnableTreeButtons(const TCatYAMLNestedObject& node);
  void ComputeMissingParams(const TCatTreeMap& entry, TYAMLFile* file);
  void RunChangeScript(TParamRow& row);
  void SetErrorLook(TParamRow& row, bool error);
  void DestroyRowWidget(QWidget* widget);
  void LeaveFocusedRow();
  void CloseArrayEditor();
  TYAMLFile* FindFile(const std::string& fileName) const;
  std::size_t RowOf(const QWidget* editor) const;
  void Log(const std::string& line) const {
    if (log_) log_(line);
  }

  TParamPanelWidgets w_;
  TConfigurationSet& set_;
  TConfigTree& tree_;
  DeleteParamHandler deleteParam_;
  LogHandler log_;
  MessageHandler showError_;
  FrameHandler arrayEditorOpened_;

  std::vector<TParamRow> rows_;
  std::vector<std::string> shownParamPaths_;
  std::vector<std::string> missingParams_;
  std::vector<TSavedParam> pendingValues_;
  // The user's edits carried over a redraw a change script asked for.
  std::vector<TSavedParam> savedValues_;
  bool restoreSavedValues_ = false;
  bool validationFailed_ = false;
  std::string currentPath_;
  std::string currentFileName_;
  QTreeWidgetItem* shownTreeNode_ = nullptr;
  TTreePlace shownPlace_;
  // Set on the last try of a fill that scripts kept changing: drop-down
  // lists then show the value alone.
  bool holdScripts_ = false;
  int rowTop_ = 0;
  // The editor whose change event is being handled: it outlives a rebuild
  // of the panel until the event has returned.
  QWidget* sender_ = nullptr;
  QPointer<TArrayEditFrm> arrayEditor_;
  std::string arrayTargetPath_;  // the row whose value the open array editor edits
  bool filling_ = false;
};

}  // namespace zkv::editor
