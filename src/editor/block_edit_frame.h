// TBlockEditFrm: a small frame that edits a block value ("|" or ">" and the
// lines below it) in a multi-line editor, so that its lines stay lines; a
// one-line editor would flatten them into one quoted text. OK hands the text
// to the row's editor as typing would; "X" leaves it. The frame releases
// itself once closed.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace Ui {
class BlockEditFrm;
}

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zkv::editor {

class TBlockEditFrm : public QFrame {
  Q_OBJECT

 public:
  // Opens the frame on `host` for the row editor `target`, whose text is a block's text.
  static TBlockEditFrm* Open(QWidget* host, QLineEdit* target);

  explicit TBlockEditFrm(QWidget* parent = nullptr);
  ~TBlockEditFrm() override;

  // A block's text as the model holds it (each line followed by CR LF), and
  // the lines the editor shows (joined by line breaks, nothing after the last).
  static QString EditorText(std::string_view blockText);
  static std::string BlockText(const QString& editorText);

  QPlainTextEdit* BlockMemo() const;
  QPushButton* OkBtn() const;
  QPushButton* CancelBtn() const;

 private:
  void OkClick();
  void Close();

  std::unique_ptr<Ui::BlockEditFrm> ui_;
  QPointer<QLineEdit> target_;  // a row may be destroyed while the frame is open
};

// The header of a block value ("|", ">-", "|2") when `rawValue` holds one, else empty.
std::string_view BlockHeaderOf(bool isBlock, std::string_view rawValue);

}  // namespace zkv::editor
