// TRenameFrame: the name box with OK and cancel buttons shown over the main
// window when an object is renamed. The part of a macro-generated name that
// the rules fix (the prefix) is not in the box: only the variable part can be
// changed. The owner decides what the buttons do and releases the frame
// (deleteLater) once it is done with it.
#pragma once

#include <QFrame>
#include <QString>
#include <memory>

namespace Ui {
class RenameFrame;
}

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace zkv::app {

class TRenameFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TRenameFrame(QWidget* parent = nullptr);
  ~TRenameFrame() override;

  // Shows `name` in the box without its first prefix-length characters.
  void SetName(const QString& prefix, const QString& name);
  const QString& Prefix() const { return prefix_; }
  // The name the frame stands for now: prefix + the box's text.
  QString NewName() const;

  // Dark red with white text while the name is refused; the default
  // background and black text otherwise.
  void SetErrorLook(bool error);

  QLineEdit* NameEdit() const;
  QPushButton* OkBtn() const;
  QPushButton* CancelBtn() const;

 Q_SIGNALS:
  void OkClicked();
  void CancelClicked();

 protected:
  // Escape closes the frame without a change, as its cancel button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::RenameFrame> ui_;
  QString prefix_;
};

}  // namespace zkv::app
