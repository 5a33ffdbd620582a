/*
 * Edits an array value as rows of a list widget. SetDelimitedText splits the text into rows, the
 * add and remove buttons change them, and DelimitedText or Items reads them back, so the widget
 * itself holds the value. OK, cancel and Escape only raise signals; the owner acts on them.
 */
#include "editor/array_edit_frame.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/delimited_text.h"
#include "ui_array_edit_frame.h"

namespace zkv::editor {

TArrayEditFrm::TArrayEditFrm(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::ArrayEditFrm>()) {
  ui_->setupUi(this);
  // Hidden until Button1Click shows it; Button4Click hides it again after each add.
  ui_->Panel2->hide();
  connect(ui_->Button1, &QPushButton::clicked, this, &TArrayEditFrm::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TArrayEditFrm::Button2Click);
  connect(ui_->Button4, &QPushButton::clicked, this, &TArrayEditFrm::Button4Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &TArrayEditFrm::OkClicked);
  connect(ui_->Button5, &QPushButton::clicked, this, &TArrayEditFrm::CancelClicked);
  // Enter in the item box adds the typed item; Escape closes the frame
  // without a change, as its cancel button does.
  connect(ui_->MaskEdit1, &QLineEdit::returnPressed, this, &TArrayEditFrm::Button4Click);
}

// Defined here, where the generated Ui class is complete: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TArrayEditFrm::~TArrayEditFrm() = default;

void TArrayEditFrm::SetDelimitedText(const QString& text) {
  // Without this a second call would add to the earlier rows instead of replacing them.
  ui_->ListBox1->clear();
  for (const std::string& item : SplitDelimitedWords(text.toStdString())) {
    ui_->ListBox1->addItem(QString::fromStdString(item));
  }
}

QString TArrayEditFrm::DelimitedText() const { return QString::fromStdString(JoinDelimited(Items())); }

std::vector<std::string> TArrayEditFrm::Items() const {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(ui_->ListBox1->count()));
  for (int i = 0; i < ui_->ListBox1->count(); ++i) items.push_back(ui_->ListBox1->item(i)->text().toStdString());
  return items;
}

QListWidget* TArrayEditFrm::ListBox1() const { return ui_->ListBox1; }
QWidget* TArrayEditFrm::Panel2() const { return ui_->Panel2; }
QLineEdit* TArrayEditFrm::MaskEdit1() const { return ui_->MaskEdit1; }
QPushButton* TArrayEditFrm::Button1() const { return ui_->Button1; }
QPushButton* TArrayEditFrm::Button2() const { return ui_->Button2; }
QPushButton* TArrayEditFrm::Button3() const { return ui_->Button3; }
QPushButton* TArrayEditFrm::Button4() const { return ui_->Button4; }
QPushButton* TArrayEditFrm::Button5() const { return ui_->Button5; }

void TArrayEditFrm::Button1Click() {
  ui_->Panel2->show();
  ui_->MaskEdit1->setFocus();
}

// The box keeps its text, so several similar items are quick to add.
void TArrayEditFrm::Button4Click() {
  ui_->ListBox1->addItem(ui_->MaskEdit1->text());
  ui_->Panel2->hide();
}

void TArrayEditFrm::Button2Click() {
  QListWidgetItem* selected = ui_->ListBox1->currentItem();
  // A row can be current without being selected, so both are checked before anything is removed.
  if (selected == nullptr || !selected->isSelected()) return;
  // takeItem gives up the list's ownership of the row, so it must be deleted here.
  delete ui_->ListBox1->takeItem(ui_->ListBox1->row(selected));
}

void TArrayEditFrm::keyPressEvent(QKeyEvent* event) {
  // The boxes leave Escape to the frame.
  if (event->key() == Qt::Key_Escape) {
    // Skipping the base handler leaves the event accepted, so Escape does not travel on to the
    // parent widget.
    Q_EMIT CancelClicked();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace zkv::editor
