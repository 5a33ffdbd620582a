// TArrayEditFrm: a small frame that edits an array value as a list of items:
// "+" opens a box for a new item, "-" removes the selected one. Its owner
// decides what OK and "X" do and releases the frame (deleteLater) afterwards;
// the frame never deletes itself, so an owner may still read its items in the
// OK handler.
#pragma once

#include <QFrame>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ArrayEditFrm;
}

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace zkv::editor {

class TArrayEditFrm : public QFrame {
  Q_OBJECT

 public:
  explicit TArrayEditFrm(QWidget* parent = nullptr);
  ~TArrayEditFrm() override;

  // The list's items, as an array value in delimited text (see
  // model/delimited_text.h): blanks outside quotes separate items too.
  void SetDelimitedText(const QString& text);
  QString DelimitedText() const;
  std::vector<std::string> Items() const;

  QListWidget* ListBox1() const;
  QWidget* Panel2() const;
  QLineEdit* MaskEdit1() const;
  QPushButton* Button1() const;  // "+" in the bar
  QPushButton* Button2() const;  // "-"
  QPushButton* Button3() const;  // "OK"
  QPushButton* Button4() const;  // "+" beside the new item's box
  QPushButton* Button5() const;  // "X"

  void Button1Click();
  void Button4Click();
  void Button2Click();

 Q_SIGNALS:
  void OkClicked();
  void CancelClicked();

 protected:
  // Escape closes the frame without a change, as its cancel button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::ArrayEditFrm> ui_;
};

}  // namespace zkv::editor
