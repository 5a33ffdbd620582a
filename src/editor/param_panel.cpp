#include "editor/param_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidgetItem>
#include <algorithm>
#include <optional>

#include "editor/array_edit_frame.h"
#include "editor/block_edit_frame.h"
#include "editor/boolean_words.h"
#include "editor/config_tree.h"
#include "editor/control_names.h"
#include "editor/object_editing.h"
#include "editor/object_requests.h"
#include "editor/tree_captions.h"
#include "model/delimited_text.h"
#include "model/key_compare.h"
#include "model/macro_keys.h"
#include "model/scalar_writing.h"
#include "model/yaml_collection.h"
#include "model/yaml_file.h"
#include "model/yaml_writer.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::editor {

namespace {

constexpr int kEditorLeft = 180;
constexpr int kEditorWidth = 200;
constexpr int kLabelLeft = kEditorLeft - 160;
constexpr int kFirstRowTop = 4;
constexpr int kRowStep = 25;
constexpr int kRowHeight = 23;
constexpr int kButtonWidth = 24;
constexpr char kErrorLook[] = "background-color: #800000; color: #ffffff;";
constexpr char kExecutor[] = "Configurator";
// Fills of one node that scripts may restart before its drop-down scripts are
// held: a script that adds a node on every run must not keep the panel busy.
constexpr int kMaxFills = 3;

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The text after "#" of a line comment.
QString CommentText(const TCatYAMLNestedObject& node) {
  std::string_view comment = node.Comment.view();
  if (!comment.empty() && comment.front() == '#') comment.remove_prefix(1);
  return Q(TrimBlanks(comment));
}

// Whether a node gets a row: it has a value, or it is a leaf the file gives
// an explicitly empty text ("" or ''), as a parameter added without a
// default or an edit emptied and applied. A bare "key:" holds nothing to edit.
bool HasRow(const TCatYAMLNestedObject& node) {
  if (!TrimBlanks(node.Value.view()).empty()) return true;
  return node.Children.empty() && !TrimBlanks(node.RawValue.view()).empty();
}

// What an editor shows of a node: an array as its items in delimited text,
// anything else as the model's value.
std::string ShownValue(const TCatYAMLNestedObject& node) {
  if (node.IsArray) return ArrayItemsText(node.RawValue.empty() ? node.Value.view() : node.RawValue.view());
  const std::string_view header = BlockHeaderOf(node.IsBlock, node.RawValue.view());
  if (!header.empty()) return std::string(node.RawValue.view().substr(header.size() + 2));
  return node.Value.str();
}

// What EditNode gets for an editor value: the text as it is to be written.
std::string ValueForWriting(const TParamRow& row, const std::string& value) {
  if (!row.BlockHeader.empty()) return row.BlockHeader + "\r\n" + value;
  return row.IsArray ? ArrayRawValue(value) : ScalarAsWritten(value);
}

// Why the model refuses an editor value (it would not read back as typed), or empty.
std::string RefusalOf(const TYAMLFile& file, const TParamRow& row, const std::string& value) {
  if (!row.BlockHeader.empty()) return file.EditError(row.Path, ValueForWriting(row, value), std::nullopt);
  return row.IsArray ? ItemsError(SplitDelimitedWords(value)) : ValueError(value, TScalarPlace::BlockValue);
}

}  // namespace

TParamPanel::TParamPanel(TParamPanelWidgets widgets, TConfigurationSet& set, TConfigTree& tree, QObject* parent)
    : QObject(parent), w_(widgets), set_(set), tree_(tree) {}

TParamPanel::~TParamPanel() = default;

TYAMLFile* TParamPanel::FindFile(const std::string& fileName) const {
  const std::int32_t index = set_.FindFileIndex(fileName);
  return index < 0 ? nullptr : set_.Files()[static_cast<std::size_t>(index)].get();
}

std::size_t TParamPanel::RowOf(const QWidget* editor) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].Editor == editor) return i;
  }
  return rows_.size();
}

const TParamRow* TParamPanel::FindRow(std::string_view controlName) const {
  for (const TParamRow& row : rows_) {
    if (row.ControlName == controlName) return &row;
  }
  return nullptr;
}

const TSavedParam* TParamPanel::SavedFor(const std::vector<TSavedParam>& values, const std::string& name) const {
  for (const TSavedParam& saved : values) {
    if (saved.Name == name) return &saved;
  }
  return nullptr;
}

// --- Filling ---

bool TParamPanel::TreeIsCurrent() const { return tree_.IsCurrent(set_.Files()); }

TCatYAMLNestedObject* TParamPanel::RowNode(const TParamRow& row, const TYAMLFile& file) const {
  return TreeIsCurrent() ? row.Watchdog.Node : file.FindNode(row.Path);
}

void TParamPanel::ShowNoNode() {
  Reset();
  for (QPushButton* button : {w_.BitBtn4, w_.BitBtn5, w_.BitBtn7, w_.BitBtn8, w_.BitBtn9}) button->setEnabled(false);
  w_.ScrollBox1->show();
}

void TParamPanel::ShowNodeInPanel(QTreeWidgetItem* node, TShowMode mode) {
  if (node == nullptr) return;
  const bool full = mode == TShowMode::Full;
  if (full && validationFailed_) LeaveNode();
  // The rows a validation refused are left behind with their texts.
  if (full) validationFailed_ = false;

  // Read from the entry by value: valid even when the tree is stale.
  const TTreePlace place = tree_.PlaceOf(node);
  for (int fill = 1;; ++fill) {
    if (!TreeIsCurrent()) {
      LeaveFocusedRow();
      ClearEditorPanel();
      tree_.RebuildTrees(set_.Files());
      node = tree_.FindPlace(place);
      tree_.SetCurrentNodeSilently(node);
      if (node == nullptr) {
        ShowNoNode();
        return;
      }
    }
    holdScripts_ = fill >= kMaxFills;
    const bool filled = FillRows(node, mode);
    holdScripts_ = false;
    if (filled) return;
  }
}

bool TParamPanel::FillRows(QTreeWidgetItem* node, TShowMode mode) {
  const bool full = mode == TShowMode::Full;
  // Before the rows are hidden, which would hand their focus on to any widget.
  LeaveFocusedRow();
  w_.ScrollBox1->hide();
  ClearEditorPanel();

  shownParamPaths_.clear();
  if (full) missingParams_.clear();
  for (QPushButton* button : {w_.BitBtn7, w_.BitBtn8, w_.BitBtn9}) button->setEnabled(false);
  if (full) w_.BitBtn5->setEnabled(false);
  shownTreeNode_ = node;
  shownPlace_ = tree_.PlaceOf(node);

  const TCatTreeMap* entry = tree_.FindMapByTreeNode(node);
  if (entry == nullptr) {
    currentPath_.clear();
    w_.Label2->clear();
    w_.ScrollBox1->show();
    return true;
  }
  currentPath_ = entry->Path.str();
  if (full) currentFileName_ = entry->FileName;
  TYAMLFile* file = FindFile(entry->FileName);

  // Drop-down scripts run on the way: when one changes the structure, the
  // lists iterated here may have moved, and nothing more is read from them.
  const auto abandon = [this] {
    filling_ = false;
    ClearEditorPanel();
    shownParamPaths_.clear();
    return false;
  };
  filling_ = true;
  if (entry->IsListItem) {
    SetPathCaption(currentPath_);
    const std::string suffix = "_" + entry->ListItem->FirstItemLine.str() + "_";
    for (TCatYAMLNestedObject* member : entry->ListItem->Members) {
      if (!HasRow(*member) || !member->Visible) continue;
      const std::string path = currentPath_ + ":" + member->Name.str();
      shownParamPaths_.push_back(path);
      if (!CreateParamEditor(*member, path, member->Name.str() + suffix, file, node)) return abandon();
    }
  } else if (entry->Node != nullptr || file != nullptr) {
    // The file's own entry shows the parameters at the left margin.
    const TCatObjects& children = entry->Node != nullptr ? entry->Node->Children : file->Roots();
    if (entry->Node != nullptr) {
      EnableTreeButtons(*entry->Node);
      if (full) ComputeMissingParams(*entry, file);
    }
    SetPathCaption(entry->Node != nullptr ? currentPath_ : entry->FileName);
    for (TCatYAMLNestedObject* child : children) {
      if (child->InCollection) continue;
      if (full) {
        auto found = std::find(missingParams_.begin(), missingParams_.end(), child->Name.view());
        if (found != missingParams_.end()) missingParams_.erase(found);
      }
      // An invisible parameter stays in the file as it is, out of the user's way.
      if (!HasRow(*child) || !child->Visible) continue;
      const std::string path = ChildPath(currentPath_, child->Name.view());
      shownParamPaths_.push_back(path);
      if (!CreateParamEditor(*child, path, child->Name.str(), file, node)) return abandon();
    }
  }
  filling_ = false;

  // Enabled only when the menu would offer something: names in
  // cat_parameters without an add rule cannot be added.
  w_.BitBtn4->setEnabled(file != nullptr && !missingParams_.empty() &&
                         !AddParameterRequest(*file, currentPath_, missingParams_).Params.empty());
  if (!full) pendingValues_.clear();
  w_.ScrollBox1->show();
  return true;
}

bool TParamPanel::FollowStructureChange() {
  if (TreeIsCurrent()) return false;
  SaveChangedRows();
  restoreSavedValues_ = true;
  tree_.RebuildTrees(set_.Files());
  QTreeWidgetItem* again = tree_.FindPlace(shownPlace_);
  tree_.SetCurrentNodeSilently(again);
  if (again != nullptr) {
    ShowNodeInPanel(again, TShowMode::Redraw);
  } else {
    ShowNoNode();
  }
  savedValues_.clear();
  restoreSavedValues_ = false;
  return true;
}

void TParamPanel::SaveChangedRows() {
  savedValues_.clear();
  for (const TParamRow& row : rows_) {
    if (RowChanged(row)) savedValues_.push_back({row.Path, EditorValue(row)});
  }
}

void TParamPanel::Redraw() {
  if (shownTreeNode_ != nullptr) ShowNodeInPanel(shownTreeNode_, TShowMode::Redraw);
}

void TParamPanel::SetPathCaption(const std::string& path) {
  w_.Label2->setText(Q(path));
  w_.Label2->move(w_.pthlbl->x() + w_.pthlbl->width() + 4, w_.Label2->y());
}

void TParamPanel::EnableTreeButtons(const TCatYAMLNestedObject& node) {
  if (!node.Required) w_.BitBtn8->setEnabled(true);
  for (const TAddParamOpt& option : node.Rule().AllowAdd) {
    if (option.AddAsNode) w_.BitBtn7->setEnabled(true);
    if (!node.ReadOnly) w_.BitBtn9->setEnabled(true);
  }
}

void TParamPanel::ComputeMissingParams(const TCatTreeMap& entry, TYAMLFile* file) {
  if (file == nullptr || file->Rules() == nullptr) return;
  const std::string rulePath = entry.FileName + ":" + file->RulePathOf(entry.Path.view()) + ":cat_parameters";
  const TCatYAMLNestedObject* list = file->Rules()->FindNode(rulePath);
  if (list == nullptr) return;
  std::string_view rest = list->Value.view();
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = TrimBlanks(rest.substr(0, comma));
    // An empty name between two commas names nothing that could be added.
    if (!name.empty()) missingParams_.emplace_back(name);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
}

QStringList TParamPanel::DropDownItems(TCatYAMLNestedObject& node, TYAMLFile* file) const {
  std::string text = node.Rule().RequiredWords.str();
  if (text.find("$SCRIPT") != std::string::npos) {
    if (file == nullptr || holdScripts_) return {};
    const TScriptProcessorParams params{TText(kExecutor), TText()};
    text = file->RunNamedScript(ScriptNameIn(text), &node, params);
  }
  QStringList items;
  for (const std::string& item : SplitDelimitedWords(text)) items.append(Q(item));
  return items;
}

bool TParamPanel::CreateParamEditor(TCatYAMLNestedObject& node, const std::string& path, const std::string& plainName,
                                    TYAMLFile* file, QTreeWidgetItem* treeNode) {
  // The script first, while nothing of the node has been read.
  QStringList items;
  if (node.HasRequiredWords) {
    items = DropDownItems(node, file);
    if (!TreeIsCurrent()) return false;
  }
  rowTop_ = rows_.empty() ? kFirstRowTop : rowTop_ + kRowStep;
  QWidget* parent = w_.ScrollBox1->widget();

  TParamRow row;
  row.Path = path;
  row.ControlName = EncodeControlName(plainName);
  row.IsArray = node.IsArray;
  row.BlockHeader = BlockHeaderOf(node.IsBlock, node.RawValue.view());
  const std::string committed = ShownValue(node);
  row.Watchdog = {plainName, committed, &node, currentFileName_, treeNode};

  row.Label = new QLabel(Q(NodeCaption(node, true)), parent);
  row.Label->move(kLabelLeft, rowTop_ + 2);
  row.Label->adjustSize();

  const TSavedParam* saved = restoreSavedValues_ ? SavedFor(savedValues_, row.Path) : nullptr;
  std::string shown = committed;
  if (saved != nullptr) {
    shown = saved->Value;
  } else if (const TSavedParam* pending = SavedFor(pendingValues_, row.ControlName)) {
    shown = pending->Value;
  }

  if (node.HasRequiredWords) {
    row.Kind = TEditorKind::DropDown;
    auto* box = new QComboBox(parent);
    box->addItems(items);
    // A value outside the list stays what it is until the user picks another.
    if (box->findText(Q(shown), Qt::MatchExactly) < 0) box->addItem(Q(shown));
    box->setCurrentIndex(box->findText(Q(shown), Qt::MatchExactly));
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { EditorValueChange(box); });
    row.Editor = box;
  } else if (node.CatType.view() == "bool") {
    row.Kind = TEditorKind::CheckBox;
    auto* box = new QCheckBox(parent);
    box->setChecked(BooleanWordValue(saved != nullptr ? saved->Value : committed).value_or(false));
    connect(box, &QCheckBox::toggled, this, [this, box] { EditorValueChange(box); });
    row.Editor = box;
  } else {
    row.Kind = TEditorKind::EditBox;
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(node.IsArray || !row.BlockHeader.empty());
    edit->setText(Q(shown));
    edit->setCursorPosition(0);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditorValueChange(edit); });
    row.Editor = edit;
  }
  row.Editor->setObjectName(Q(row.ControlName));
  row.Editor->setGeometry(kEditorLeft, rowTop_, kEditorWidth, kRowHeight);
  row.Editor->setToolTip(Q(node.Rule().Hint.view()));
  // A read-only parameter is shown, never changed or dropped.
  row.Editor->setEnabled(!node.ReadOnly);

  int nextLeft = kEditorLeft + kEditorWidth;
  auto addButton = [&](const char* caption, std::string_view prefix) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(Q(std::string(prefix) + row.ControlName));
    button->setGeometry(nextLeft, rowTop_, kButtonWidth, kRowHeight);
    button->setToolTip(CommentText(node));
    button->setAutoDefault(false);
    nextLeft += kButtonWidth;
    return button;
  };
  QWidget* editor = row.Editor;
  if (node.IsArray) {
    row.OpenButton = addButton("...", kOpenButtonPrefix);
    row.OpenButton->setEnabled(!node.ReadOnly);
    connect(row.OpenButton, &QPushButton::clicked, this, [this, editor] { OpenArrayEditor(RowOf(editor)); });
  } else if (!row.BlockHeader.empty() && row.Kind == TEditorKind::EditBox) {
    row.OpenButton = addButton("...", kOpenButtonPrefix);
    row.OpenButton->setEnabled(!node.ReadOnly);
    auto* edit = static_cast<QLineEdit*>(editor);
    connect(row.OpenButton, &QPushButton::clicked, this, [this, edit] { TBlockEditFrm::Open(w_.Panel9, edit); });
  }
  if (!node.Required && !node.ReadOnly) {
    row.DeleteButton = addButton("-", kDeleteButtonPrefix);
    connect(row.DeleteButton, &QPushButton::clicked, this, [this, editor] {
      const std::size_t index = RowOf(editor);
      if (index < rows_.size() && deleteParam_) deleteParam_(rows_[index]);
    });
  }
  for (QWidget* widget : {static_cast<QWidget*>(row.Label), row.Editor, static_cast<QWidget*>(row.OpenButton),
                          static_cast<QWidget*>(row.DeleteButton)}) {
    if (widget != nullptr) widget->show();
  }
  rows_.push_back(std::move(row));
  parent->resize(std::max(parent->width(), nextLeft + 4), rowTop_ + kRowStep + kFirstRowTop);
  return true;
}

// --- Clearing ---

void TParamPanel::DestroyRowWidget(QWidget* widget) {
  if (widget == nullptr) return;
  widget->blockSignals(true);
  if (widget != sender_) {
    delete widget;
    return;
  }
  // Its own change event is still running: it goes once the event has returned.
  widget->hide();
  widget->setObjectName(QString());
  widget->deleteLater();
}

void TParamPanel::ClearEditorPanel() {
  CloseArrayEditor();
  for (TParamRow& row : rows_) {
    DestroyRowWidget(row.Editor);
    DestroyRowWidget(row.Label);
    DestroyRowWidget(row.OpenButton);
    DestroyRowWidget(row.DeleteButton);
  }
  rows_.clear();
  w_.BitBtn4->setEnabled(false);
  if (QWidget* contents = w_.ScrollBox1->widget()) contents->resize(w_.ScrollBox1->viewport()->size());
}

// A focused editor is left (its editing finished) before it goes; the
// focus stays where it is otherwise, so the arrow keys keep moving through
// the tree.
void TParamPanel::LeaveFocusedRow() {
  QWidget* focused = QApplication::focusWidget();
  if (w_.Window == nullptr || focused == nullptr) return;
  if (w_.ScrollBox1->isAncestorOf(focused) || w_.Panel9->isAncestorOf(focused)) w_.Window->setFocus();
}

void TParamPanel::Reset() {
  LeaveFocusedRow();
  ClearEditorPanel();
  shownParamPaths_.clear();
  missingParams_.clear();
  pendingValues_.clear();
  currentPath_.clear();
  currentFileName_.clear();
  shownTreeNode_ = nullptr;
  shownPlace_ = {};
  validationFailed_ = false;
  w_.Label2->clear();
}

// --- Values ---

std::string TParamPanel::EditorValue(const TParamRow& row) {
  switch (row.Kind) {
    case TEditorKind::DropDown:
      return static_cast<const QComboBox*>(row.Editor)->currentText().toStdString();
    case TEditorKind::CheckBox:
      return BooleanWordLike(row.Watchdog.CommittedValue, static_cast<const QCheckBox*>(row.Editor)->isChecked());
    case TEditorKind::EditBox:
      break;
  }
  return static_cast<const QLineEdit*>(row.Editor)->text().toStdString();
}

bool TParamPanel::RowChanged(const TParamRow& row) const {
  if (row.Kind != TEditorKind::CheckBox) return EditorValue(row) != row.Watchdog.CommittedValue;
  // By the tick against what the committed text shows: " Yes " ticked is no change.
  const bool ticked = static_cast<const QCheckBox*>(row.Editor)->isChecked();
  return ticked != BooleanWordValue(row.Watchdog.CommittedValue).value_or(false);
}

bool TParamPanel::HasPendingEdits() const {
  return std::any_of(rows_.begin(), rows_.end(), [this](const TParamRow& row) { return RowChanged(row); });
}

void TParamPanel::EditorValueChange(QWidget* sender) {
  if (filling_) return;
  const std::size_t index = RowOf(sender);
  if (index >= rows_.size()) return;
  QWidget* outer = sender_;
  sender_ = sender;
  // Rows left over from a structure a script changed elsewhere: filled anew
  // with what was typed, this change included; the change script waits for
  // the next edit.
  if (FollowStructureChange()) {
    if (HasPendingEdits()) w_.BitBtn5->setEnabled(true);
    sender_ = outer;
    return;
  }

  // Only what the user changed is carried over a redraw: a value a change
  // script has just set in the model must not be reverted by the old text.
  SaveChangedRows();
  int changes = static_cast<int>(savedValues_.size());

  bool redrawn = false;
  TParamRow& row = rows_[index];
  if (row.Watchdog.Node->Rule().OnChange.view().find("$SCRIPT") != std::string_view::npos) {
    RunChangeScript(row);
    redrawn = rows_.size() <= index || rows_[index].Editor != sender;
    if (redrawn) changes = static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                                          [this](const TParamRow& r) { return RowChanged(r); }));
  }
  if (changes > 0) {
    w_.BitBtn5->setEnabled(true);
  } else {
    // Every row holds what the model holds: no refused text is left.
    validationFailed_ = false;
    for (TParamRow& r : rows_) SetErrorLook(r, false);
    w_.BitBtn5->setEnabled(false);
  }
  sender_ = outer;
}

void TParamPanel::RunChangeScript(TParamRow& row) {
  TYAMLFile* file = FindFile(row.Watchdog.FileName);
  if (file == nullptr) return;
  const TScriptProcessorParams params{TText(kExecutor), TText(EditorValue(row))};
  const std::string script = ScriptNameIn(row.Watchdog.Node->Rule().OnChange.view());
  const bool checkBox = row.Kind == TEditorKind::CheckBox;

  std::string compilerMessages;
  const std::string result = file->RunNamedScript(script, row.Watchdog.Node, params, &compilerMessages);
  const bool redraw =
      CurrentScriptHost() == &TScriptHost::Instance() && TScriptHost::Instance().Context().NeedComponentsRedraw;
  if (!checkBox) {
    Log("Script Result: " + result);
    Log("Compiller Erros: " + compilerMessages);
  }

  // A script that added, deleted or renamed objects has freed nodes the tree
  // map and the rows point to: both are built again, and the node shown is
  // found again by its place.
  restoreSavedValues_ = true;
  if (!FollowStructureChange() && redraw) ShowNodeInPanel(shownTreeNode_, TShowMode::Redraw);
  savedValues_.clear();
  restoreSavedValues_ = false;
}

// --- Apply and leaving ---

void TParamPanel::SetErrorLook(TParamRow& row, bool error) {
  if (row.Kind == TEditorKind::CheckBox) {
    row.Editor->setStyleSheet(QString());
    return;
  }
  row.Editor->setStyleSheet(error ? QString::fromLatin1(kErrorLook) : QString());
}

int TParamPanel::BitBtn5Click() {
  if (shownTreeNode_ == nullptr) return 0;
  FollowStructureChange();
  TYAMLFile* file = FindFile(currentFileName_);
  TConfigValidator* validator = set_.Validator();
  int errors = 0;
  std::string message;
  std::vector<std::string> refused;
  TScriptOperation operation;
  for (TParamRow& row : rows_) {
    if (file == nullptr) continue;
    // Check scripts run for every row and may delete any node, this row's
    // included: the node is taken afresh for each row and after each check.
    TCatYAMLNestedObject* node = RowNode(row, *file);
    if (node == nullptr) continue;
    const std::string value = EditorValue(row);
    const bool changed = RowChanged(row);
    std::optional<std::pair<TText, TText>> before;
    std::string refusal;
    if (changed) {
      before.emplace(node->Value, node->RawValue);
      refusal = RefusalOf(*file, row, value);
      if (refusal.empty()) file->EditNode(row.Path, ValueForWriting(row, value), std::nullopt);
    }
    const bool valid =
        refusal.empty() && (validator == nullptr || validator->Validate(file->FileName(), row.Path, *file) == 0);
    if (valid) {
      if (changed) row.Watchdog.CommittedValue = value;
      SetErrorLook(row, false);
      continue;
    }
    ++errors;
    refused.push_back(row.Path);
    SetErrorLook(row, true);
    Log("Errors:");
    std::string text;
    for (const std::string& line : refusal.empty() ? validator->Errors() : std::vector<std::string>{row.Path + ": " + refusal}) {
      Log(line);
      if (!text.empty()) text += "\r\n";
      text += line;
    }
    message += "\r\n" + text;
    // A rejected value never stays in the model, where a save or an apply
    // to the device would send it; the row keeps the user's text.
    if (before && file->EditNode(row.Path, before->second.str(), std::nullopt) == 0) {
      if (TCatYAMLNestedObject* again = RowNode(row, *file)) again->Value = before->first;
    }
  }
  // Before the box, whose event loop would otherwise meet stale rows.
  if (FollowStructureChange()) {
    for (TParamRow& row : rows_) {
      if (std::find(refused.begin(), refused.end(), row.Path) != refused.end()) SetErrorLook(row, true);
    }
  }
  validationFailed_ = errors != 0;
  w_.BitBtn5->setEnabled(errors != 0);
  if (errors != 0 && showError_) showError_(QStringLiteral("Validation error"), Q(message));
  return errors;
}

void TParamPanel::LeaveNode() {
  TYAMLFile* file = FindFile(currentFileName_);
  if (file == nullptr) return;
  for (const TParamRow& row : rows_) {
    if (!RowChanged(row)) continue;
    const TCatYAMLNestedObject* node = RowNode(row, *file);
    if (node == nullptr || ShownValue(*node) == row.Watchdog.CommittedValue) continue;
    file->EditNode(row.Path, ValueForWriting(row, row.Watchdog.CommittedValue), std::nullopt);
  }
}

// --- Array editor ---

void TParamPanel::OpenArrayEditor(std::size_t index) {
  // One frame at a time: further "..." clicks wait until it is closed.
  if (shownTreeNode_ == nullptr || arrayEditor_ != nullptr || index >= rows_.size()) return;
  const TParamRow& row = rows_[index];
  if (row.Kind != TEditorKind::EditBox) return;
  TYAMLFile* file = FindFile(currentFileName_);

  auto* frame = new TArrayEditFrm(w_.Panel9);
  frame->move(4, 4);
  connect(frame, &TArrayEditFrm::OkClicked, this, &TParamPanel::ArrayEditorOk);
  connect(frame, &TArrayEditFrm::CancelClicked, this, &TParamPanel::ArrayEditorCancel);
  arrayEditor_ = frame;
  arrayTargetPath_ = row.Path;
  if (file != nullptr && file->FindNode(row.Path) != nullptr) {
    frame->SetDelimitedText(static_cast<const QLineEdit*>(row.Editor)->text());
  }
  if (arrayEditorOpened_) arrayEditorOpened_(*frame);
  frame->show();
  w_.Panel9->show();
  w_.Panel9->raise();
}

void TParamPanel::CloseArrayEditor() {
  if (arrayEditor_ == nullptr) return;
  w_.Panel9->hide();
  // Released later: OK and cancel come from the frame's own buttons.
  arrayEditor_->hide();
  arrayEditor_->deleteLater();
  arrayEditor_ = nullptr;
  arrayTargetPath_.clear();
}

void TParamPanel::ArrayEditorOk() {
  if (arrayEditor_ == nullptr) return;
  const QString text = arrayEditor_->DelimitedText();
  const std::string target = arrayTargetPath_;
  CloseArrayEditor();
  for (TParamRow& row : rows_) {
    // Setting the text raises the change event, as typing would.
    if (row.Path == target && row.Kind == TEditorKind::EditBox) {
      static_cast<QLineEdit*>(row.Editor)->setText(text);
      break;
    }
  }
}

void TParamPanel::ArrayEditorCancel() { CloseArrayEditor(); }

}  // namespace zkv::editor
