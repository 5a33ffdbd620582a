// TFeditList: the list editor dialog, created once at program start after the
// main window. It holds its save and cancel buttons; the rows of a list
// object are built by the editor when an object is added.
#pragma once

#include <QDialog>

class QPushButton;

namespace zkv::app {

class TFeditList : public QDialog {
  Q_OBJECT

 public:
  explicit TFeditList(QWidget* parent = nullptr);

 private:
  QPushButton* btnSaveList;
  QPushButton* btnCancelSaveList;
};

}  // namespace zkv::app
