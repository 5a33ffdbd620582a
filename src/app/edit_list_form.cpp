#include "app/edit_list_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zkv::app {

TFeditList::TFeditList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FeditList"));
  setModal(true);
  btnSaveList = new QPushButton(QStringLiteral("Сохранить"), this);
  btnSaveList->setObjectName(QStringLiteral("btnSaveList"));
  btnCancelSaveList = new QPushButton(QStringLiteral("Отмена"), this);
  btnCancelSaveList->setObjectName(QStringLiteral("btnCancelSaveList"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSaveList);
  buttons->addWidget(btnCancelSaveList);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addLayout(buttons);
  connect(btnCancelSaveList, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace zkv::app
