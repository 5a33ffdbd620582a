/*
 * Turns the buttons and keys of a small name box into two signals and does no renaming itself.
 * SetName splits a name into a kept prefix and the text to edit, and NewName joins the two again,
 * so SetName comes first.
 */
#include "app/rename_frame.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QPushButton>

#include "ui_rename_frame.h"

namespace zkv::app {

TRenameFrame::TRenameFrame(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::RenameFrame>()) {
  ui_->setupUi(this);
  connect(ui_->OKBtn, &QPushButton::clicked, this, &TRenameFrame::OkClicked);
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &TRenameFrame::CancelClicked);
  connect(ui_->NameEdit, &QLineEdit::returnPressed, this, &TRenameFrame::OkClicked);
  // Escape leaves the name as it was, as the cancel button does.
}

// Defined here because unique_ptr needs the complete Ui::RenameFrame to delete it, and the header
// only declares that class.
TRenameFrame::~TRenameFrame() = default;

void TRenameFrame::SetName(const QString& prefix, const QString& name) {
  prefix_ = prefix;
  // Cuts by length without comparing, so name must begin with prefix: "ab_" and "ab_x1" leave
  // "x1".
  ui_->NameEdit->setText(name.mid(prefix.size()));
  ui_->NameEdit->selectAll();
}

QString TRenameFrame::NewName() const { return prefix_ + ui_->NameEdit->text(); }

void TRenameFrame::SetErrorLook(bool error) {
  // Starting from the style's palette drops the red background of an earlier refusal.
  QPalette palette = ui_->NameEdit->style()->standardPalette();
  if (error) {
    palette.setColor(QPalette::Base, QColor(0x80, 0x00, 0x00));
    palette.setColor(QPalette::Text, Qt::white);
  } else {
    palette.setColor(QPalette::Text, Qt::black);
  }
  ui_->NameEdit->setPalette(palette);
}

QLineEdit* TRenameFrame::NameEdit() const { return ui_->NameEdit; }
QPushButton* TRenameFrame::OkBtn() const { return ui_->OKBtn; }
QPushButton* TRenameFrame::CancelBtn() const { return ui_->CancelBtn; }

void TRenameFrame::keyPressEvent(QKeyEvent* event) {
  // The boxes leave Escape to the frame.
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT CancelClicked();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace zkv::app
