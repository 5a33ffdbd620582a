// The filter box above the tree: typing narrows the tree once the engineer
// pauses (a configuration may have thousands of nodes), Enter at once.
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

#include "app/main_window.h"
#include "editor/config_tree.h"
#include "ui_main_window.h"

namespace zkv::app {

namespace {

constexpr int kFilterPauseMs = 250;

}  // namespace

void Tfmain::SetUpTreeFilter() {
  QLineEdit* edit = ui_->TreeFilterEdit;
  filterTimer_ = new QTimer(this);
  filterTimer_->setObjectName(QStringLiteral("TreeFilterTimer"));
  filterTimer_->setSingleShot(true);
  filterTimer_->setInterval(kFilterPauseMs);
  connect(filterTimer_, &QTimer::timeout, this, [this] { tree_->SetFilter(ui_->TreeFilterEdit->text()); });
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Cleared (its button): the whole tree comes back at once.
    if (text.isEmpty()) {
      filterTimer_->stop();
      tree_->SetFilter(text);
      return;
    }
    filterTimer_->start();
  });
  connect(edit, &QLineEdit::returnPressed, this, [this] {
    filterTimer_->stop();
    tree_->SetFilter(ui_->TreeFilterEdit->text());
  });
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [edit] {
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
  });
}

}  // namespace zkv::app
