/*
 * Builds a dialog with a name box and one row per parameter of a request, lets optional rows be
 * removed and taken back, and hands the filled-in object to the addObject_ callback.
 * EditorRequest_ is the model: removing or restoring a parameter changes its Params, then
 * ShowAddRequest rebuilds the rows so that each row's "tag" is again its index there. Texts typed
 * before a removal pass through KeptValues_ and KeptName_ into the new rows. OpenRequest starts a
 * new object, and done() takes the rows down.
 */
#include "app/edit_list_form.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include "editor/array_edit_frame.h"
#include "editor/control_names.h"
#include "editor/tree_captions.h"

namespace zkv::app {
namespace {

constexpr int kColumnX = 180;
constexpr int kFirstRowY = 4;
// Leaves 4 pixels between rows 21 high.
constexpr int kRowStep = 25;
constexpr int kEditWidth = 200;
constexpr int kButtonWidth = 24;
constexpr int kRowHeight = 21;
// A member's default that stands for the number in its object's name.
constexpr QLatin1StringView kObjectNumber("$PARENTMACRO");

QString Q(const std::string& text) { return QString::fromStdString(text); }

QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& name, const QRect& geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

}  // namespace

TFeditList::TFeditList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FeditList"));
  setModal(true);
  // The three bands below fill this height: 40 for the name, 220 for the rows and 30 for the
  // buttons.
  setFixedSize(441, 290);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, 0, 441, 40);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setGeometry(0, 40, 441, 220);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget takes ownership. It has no layout: the rows are placed
  // by hand, and ShowAddRequest has to size it.
  rowsHost_ = new QWidget;
  rowsHost_->setObjectName(QStringLiteral("ScrollBox1Rows"));
  ScrollBox1->setWidget(rowsHost_);
  ScrollBox1->hide();

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 260, 441, 30);
  Button1 = MakeButton(Panel1, QStringLiteral("+"), QStringLiteral("Button1"), QRect(4, 3, 25, 24));
  Button1->setEnabled(false);
  Button2 = MakeButton(Panel1, QStringLiteral("-"), QStringLiteral("Button2"), QRect(32, 3, 25, 24));
  Button2->hide();
  btnSaveList = MakeButton(Panel1, QStringLiteral("Сохранить"), QStringLiteral("btnSaveList"), QRect(270, 3, 80, 24));
  btnCancelSaveList =
      MakeButton(Panel1, QStringLiteral("Отмена"), QStringLiteral("btnCancelSaveList"), QRect(356, 3, 80, 24));

  Panel9 = new QWidget(this);
  Panel9->setObjectName(QStringLiteral("Panel9"));
  // Lies over the right part of the rows, from x = 231, and stays hidden until OpenArrayEditor
  // needs it.
  Panel9->setGeometry(441 - 210, 40, 210, 210);
  Panel9->hide();

  PopupMenu1_ = new QMenu(this);
  PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));

  connect(btnSaveList, &QPushButton::clicked, this, &TFeditList::btnSaveListClick);
  connect(btnCancelSaveList, &QPushButton::clicked, this, &TFeditList::btnCancelSaveListClick);
  connect(Button1, &QPushButton::clicked, this, &TFeditList::Button1Click);
  // popup() returns at once; the choice arrives later through the action's triggered signal.
  popup_ = [](QMenu& menu) { menu.popup(QCursor::pos()); };
}

TFeditList::~TFeditList() = default;

// The entry for a new object. RemoveRow and TakeBack go straight to ShowAddRequest instead, which
// keeps the list of removed parameters.
void TFeditList::OpenRequest(const editor::TDoAddParamS& request) {
  // A parameter removed in an earlier opening belongs to another object.
  RemovedParams_.clear();
  Button1->setEnabled(false);
  ShowAddRequest(request);
}

void TFeditList::ShowAddRequest(const editor::TDoAddParamS& request) {
  EditorRequest_ = request;
  ClearRows();
  // Before the rows: a row that follows the object's number reads the name box while it is being
  // made.
  CreateNameRow();
  ScrollBox1->show();
  // Ends one step past the last row and so serves as the host's height too: three rows start at 4,
  // 29 and 54 and leave 79.
  int top = kFirstRowY;
  for (std::size_t i = 0; i < EditorRequest_.Params.size(); ++i, top += kRowStep) {
    CreateRow(EditorRequest_.Params[i], static_cast<int>(i), top);
  }
  // Wide enough for the editor column and both buttons, whatever the
  // viewport measures before the dialog is first shown.
  rowsHost_->resize(kColumnX + kEditWidth + 2 * kButtonWidth + 4, top);
  if (!RemovedParams_.empty()) Button1->setEnabled(true);
  // Used up by the rows just built; left in place, they would override the defaults of a later
  // request.
  KeptValues_.clear();
  KeptName_.clear();
}

// The widget may be the sender of the signal being handled: a click on "-" ends in ClearRows,
// which releases that very button. So it leaves the window at once but is deleted only when
// control is back in the event loop.
void TFeditList::Release(QWidget* widget) {
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

void TFeditList::ClearRows() {
  CloseArrayEditor();  // its target row goes
  for (QWidget* widget : rowWidgets_) Release(widget);
  rowWidgets_.clear();
  // These pointers own nothing: each edit is also in rowWidgets_ and was released there.
  rowEditors_.clear();
  if (nameLabel_ != nullptr) Release(nameLabel_);
  if (nameEdit_ != nullptr) Release(nameEdit_);
  nameLabel_ = nullptr;
  nameEdit_ = nullptr;
}

void TFeditList::CreateNameRow() {
  nameLabel_ = new QLabel(Q(EditorRequest_.Caption), Panel2);
  nameLabel_->setObjectName(QStringLiteral("NameLabel"));
  nameLabel_->move(kColumnX - 160, 6);
  nameLabel_->adjustSize();
  nameEdit_ = new QLineEdit(Panel2);
  nameEdit_->setObjectName(QStringLiteral("NameEdit"));
  nameEdit_->setGeometry(kColumnX, 4, kEditWidth, kRowHeight);
  nameEdit_->setToolTip(Q(EditorRequest_.Hint));
  nameEdit_->setText(!KeptName_.isEmpty() ? KeptName_ : Q(EditorRequest_.DefaultName).trimmed());
  nameLabel_->show();
  nameEdit_->show();
}

void TFeditList::CreateRow(const editor::TAddParam& param, int index, int top) {
  // The encoded name identifies the row: the button handlers and KeptValues_ find the edit by this
  // object name, not by a pointer that a rebuild would leave dangling.
  const QString name = Q(editor::EncodeControlName(param.Name));
  auto* label = new QLabel(Q(param.ParamName.empty() ? editor::WithoutBracketedPart(param.Name) : param.ParamName),
                           rowsHost_);
  label->move(kColumnX - 160, top + 2);
  label->adjustSize();
  auto* edit = new QLineEdit(rowsHost_);
  edit->setObjectName(name);
  edit->setGeometry(kColumnX, top, kEditWidth, kRowHeight);
  // The index into EditorRequest_.Params, valid until Params changes; the rebuild that follows
  // sets it anew.
  edit->setProperty("tag", index);
  edit->setToolTip(Q(param.Hint));
  QString text = Q(param.DefaultValue);
  // Matched by name, since a removal shifts the indexes of the parameters behind it.
  for (const auto& [keptName, keptText] : KeptValues_) {
    if (keptName == name) {
      text = keptText;
      break;
    }
  }
  edit->setText(text);
  if (const QString defaultValue = Q(param.DefaultValue); defaultValue.contains(kObjectNumber) && nameEdit_ != nullptr) {
    // The rules tie this member to the number in the object's name: it is
    // typed once, in the name box, and the row follows it.
    edit->setReadOnly(true);
    // Starts from the stored default each time, because the shown text has lost its placeholder
    // after the first replacement. With the default "out$PARENTMACRO" and the name "12" the row
    // shows "out12".
    const auto follow = [edit, defaultValue](const QString& objectNumber) {
      edit->setText(QString(defaultValue).replace(kObjectNumber, objectNumber));
    };
    follow(nameEdit_->text());
    // With the edit as context, the connection ends when the row is deleted.
    connect(nameEdit_, &QLineEdit::textChanged, edit, follow);
  }
  rowWidgets_.push_back(label);
  rowWidgets_.push_back(edit);
  rowEditors_.push_back(edit);

  // Buttons fill up from the left: an optional array row has "..." at 380 and "-" at 404, an
  // optional plain row has "-" at 380.
  int x = kColumnX + kEditWidth;
  if (param.IsArray) {
    QPushButton* open = MakeButton(rowsHost_, QStringLiteral("..."), "BT_O_" + name, QRect(x, top, kButtonWidth, kRowHeight));
    open->setProperty("tag", -1);
    connect(open, &QPushButton::clicked, this, [this, name] { OpenArrayEditor(name); });
    rowWidgets_.push_back(open);
    x += kButtonWidth;
  }
  if (!param.Required) {
    QPushButton* remove = MakeButton(rowsHost_, QStringLiteral("-"), "BT_D_" + name, QRect(x, top, kButtonWidth, kRowHeight));
    connect(remove, &QPushButton::clicked, this, [this, name] { RemoveRow(name); });
    rowWidgets_.push_back(remove);
  }
  for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit)}) widget->show();
}

void TFeditList::RemoveRow(const QString& controlName) {
  // Saved before the rebuild destroys the edits. The removed row's text is saved too, but no new
  // row asks for it.
  for (QLineEdit* edit : rowEditors_) KeptValues_.emplace_back(edit->objectName(), edit->text());
  KeptName_ = nameEdit_ != nullptr ? nameEdit_->text() : QString();
  for (QLineEdit* edit : rowEditors_) {
    if (edit->objectName() != controlName) continue;
    const auto index = static_cast<std::size_t>(edit->property("tag").toInt());
    if (index >= EditorRequest_.Params.size()) break;
    // Copied before the erase below. It holds the request's default, not the text typed in the
    // row, so a parameter taken back starts from that default.
    editor::TAddParam removed = EditorRequest_.Params[index];
    // The plain name itself: decoding the control name would alter a name
    // that already holds a marker.
    removed.MenuName = removed.Name;
    RemovedParams_.push_back(std::move(removed));
    EditorRequest_.Params.erase(EditorRequest_.Params.begin() + static_cast<std::ptrdiff_t>(index));
    break;
  }
  ShowAddRequest(editor::TDoAddParamS(EditorRequest_));
}

void TFeditList::Button1Click() {
  // Built anew on each click, so the items match RemovedParams_ as it is now.
  PopupMenu1_->clear();
  for (const editor::TAddParam& param : RemovedParams_) {
    const QString itemName = Q(editor::AddMenuName(param.Name));
    QAction* item =
        PopupMenu1_->addAction(Q(param.ParamName.empty() ? editor::WithoutBracketedPart(param.Name) : param.ParamName));
    item->setObjectName(itemName);
    // The item carries a name, which TakeBack compares with AddMenuName of each removed parameter;
    // both sides have to form it the same way.
    connect(item, &QAction::triggered, this, [this, itemName] { TakeBack(itemName); });
  }
  popup_(*PopupMenu1_);
}

void TFeditList::TakeBack(const QString& itemName) {
  for (auto it = RemovedParams_.begin(); it != RemovedParams_.end(); ++it) {
    if (Q(editor::AddMenuName(it->Name)) != itemName) continue;
    // Goes to the end, so a parameter taken back becomes the last row. The copy has to come before
    // the erase, which destroys the element; after that the iterator is invalid, hence the return.
    EditorRequest_.Params.push_back(*it);
    RemovedParams_.erase(it);
    ShowAddRequest(editor::TDoAddParamS(EditorRequest_));
    return;
  }
}

void TFeditList::OpenArrayEditor(const QString& controlName) {
  // Also resets ArrayTarget, so the null check below tells whether a row with this name was found.
  CloseArrayEditor();
  for (QLineEdit* edit : rowEditors_) {
    if (edit->objectName() == controlName) ArrayTarget = edit;
  }
  if (ArrayTarget == nullptr) return;
  arrayEditor_ = new editor::TArrayEditFrm(Panel9);
  arrayEditor_->move(4, 4);
  connect(arrayEditor_, &editor::TArrayEditFrm::OkClicked, this, &TFeditList::ArrayOk);
  connect(arrayEditor_, &editor::TArrayEditFrm::CancelClicked, this, &TFeditList::ArrayCancel);
  // The row's text, not the request's default: what the user typed in the
  // row is part of the value being edited.
  arrayEditor_->SetDelimitedText(ArrayTarget->text());
  // The hook gets the editor already filled but not yet shown.
  if (arrayEditorOpened_) arrayEditorOpened_(*arrayEditor_);
  arrayEditor_->show();
  Panel9->show();
  Panel9->raise();
}

void TFeditList::ArrayOk() {
  if (arrayEditor_ == nullptr || ArrayTarget == nullptr) return;
  const QString text = arrayEditor_->DelimitedText();
  ArrayTarget->setText(text);
  // The index still fits: rows are rebuilt only through ClearRows, which closes this editor first.
  const auto index = static_cast<std::size_t>(ArrayTarget->property("tag").toInt());
  if (index < EditorRequest_.Params.size()) EditorRequest_.Params[index].DefaultValue = text.toStdString();
  CloseArrayEditor();
}

void TFeditList::ArrayCancel() { CloseArrayEditor(); }

void TFeditList::CloseArrayEditor() {
  Panel9->hide();
  // Cleared ahead of the early return, so no target is left even when no frame was open.
  ArrayTarget = nullptr;
  if (arrayEditor_ == nullptr) return;
  // Called from the frame's own buttons: it goes once the click is over.
  Release(arrayEditor_);
  arrayEditor_ = nullptr;
}

void TFeditList::btnSaveListClick() {
  if (nameEdit_ == nullptr || !addObject_) return;
  const QString name = nameEdit_->text();
  editor::TDoAddParamS object;
  // An empty name is refused like any name no path reaches, also behind a
  // prefix that alone would make a key.
  object.MenuName = name.isEmpty() ? std::string() : EditorRequest_.NamePrefix + name.toStdString();
  object.IsObjectRequest = true;
  for (QLineEdit* edit : rowEditors_) {
    const auto index = static_cast<std::size_t>(edit->property("tag").toInt());
    if (index >= EditorRequest_.Params.size()) continue;
    editor::TAddParam param;
    // Taken from the request, since the edit's object name is the encoded form.
    param.Name = EditorRequest_.Params[index].Name;
    param.DefaultValue = edit->text().toStdString();  // as typed
    param.IsArray = EditorRequest_.Params[index].IsArray;
    object.Params.push_back(std::move(param));
  }
  // Zero closes the dialog; any other result leaves it open with the rows as typed.
  if (addObject_(object) == 0) accept();
}

void TFeditList::btnCancelSaveListClick() { reject(); }

// accept() and reject() both end here, so the rows and an open array editor go however the dialog
// is closed. With nameEdit_ null again, saving does nothing until the next request is shown.
void TFeditList::done(int result) {
  ClearRows();
  QDialog::done(result);
}

}  // namespace zkv::app
