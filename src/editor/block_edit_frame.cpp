/*
 * Moves a block value between a one-line row editor and a multi-line one. Open fills the memo
 * through EditorText, OkClick turns the memo back through BlockText and sets it on the row, and
 * both buttons end in Close, which hides the host and releases the frame.
 */
#include "editor/block_edit_frame.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui_block_edit_frame.h"

namespace zkv::editor {

// "|2\r\nabc\r\n" gives "|2"; a value with no CR LF gives an empty view. The result points into
// `rawValue` and must not outlive it.
std::string_view BlockHeaderOf(bool isBlock, std::string_view rawValue) {
  if (!isBlock || rawValue.empty() || (rawValue[0] != '|' && rawValue[0] != '>')) return {};
  const std::size_t end = rawValue.find("\r\n");
  return end == std::string_view::npos ? std::string_view() : rawValue.substr(0, end);
}

TBlockEditFrm* TBlockEditFrm::Open(QWidget* host, QLineEdit* target) {
  auto* frame = new TBlockEditFrm(host);
  frame->target_ = target;
  frame->ui_->BlockMemo->setPlainText(EditorText(target->text().toStdString()));
  frame->move(4, 4);
  frame->show();
  host->show();
  host->raise();
  frame->ui_->BlockMemo->setFocus();
  return frame;
}

TBlockEditFrm::TBlockEditFrm(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::BlockEditFrm>()) {
  ui_->setupUi(this);
  connect(ui_->OkBtn, &QPushButton::clicked, this, &TBlockEditFrm::OkClick);
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &TBlockEditFrm::Close);
}

TBlockEditFrm::~TBlockEditFrm() = default;

QString TBlockEditFrm::EditorText(std::string_view blockText) {
  std::string text;
  text.reserve(blockText.size());
  for (std::size_t i = 0; i < blockText.size(); ++i) {
    if (blockText[i] == '\r' && i + 1 < blockText.size() && blockText[i + 1] == '\n') continue;
    text.push_back(blockText[i]);
  }
  // Only one final break goes, so a blank last line survives: "a\r\n\r\n" becomes "a\n".
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return QString::fromStdString(text);
}

std::string TBlockEditFrm::BlockText(const QString& editorText) {
  const std::string text = editorText.toStdString();
  std::string block;
  block.reserve(text.size() + 16);
  std::size_t start = 0;
  // `<=` lets a text that ends in a break yield its empty last line: "a\n" becomes "a\r\n\r\n",
  // and an empty text becomes "\r\n".
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    block.append(text, start, end - start);
    block.append("\r\n");
    if (end == text.size()) break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return block;
}

void TBlockEditFrm::OkClick() {
  const std::string block = BlockText(ui_->BlockMemo->toPlainText());
  // Guarded copy: it turns null if the row is destroyed, and the edit is then dropped.
  QPointer<QLineEdit> target = target_;
  Close();
  // Setting the text raises the row's change event, as typing would.
  if (target != nullptr) target->setText(QString::fromStdString(block));
}

void TBlockEditFrm::Close() {
  if (QWidget* host = parentWidget()) host->hide();
  hide();
  // Deferred because Close runs inside a click signal of the frame's own button.
  deleteLater();
}

QPlainTextEdit* TBlockEditFrm::BlockMemo() const { return ui_->BlockMemo; }
QPushButton* TBlockEditFrm::OkBtn() const { return ui_->OkBtn; }
QPushButton* TBlockEditFrm::CancelBtn() const { return ui_->CancelBtn; }

}  // namespace zkv::editor
