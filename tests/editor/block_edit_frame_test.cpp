// The block editor frame: a block's lines go in and come back as lines, and
// OK hands them to the row's editor; a row destroyed meanwhile is left alone.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "editor/block_edit_frame.h"

namespace zkv::editor {
namespace {

TEST(BlockEditFrame, LinesGoInAndComeBackAsTheModelHoldsThem) {
  struct Case {
    const char* name;
    std::string block;   // as the model holds it
    QString shown;       // as the editor shows it
  };
  const Case cases[] = {
      {"two lines", "one\r\ntwo\r\n", "one\ntwo"},
      {"an empty line inside", "a\r\n\r\nb\r\n", "a\n\nb"},
      {"one empty line", "\r\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TBlockEditFrm::EditorText(c.block), c.shown) << c.name;
    EXPECT_EQ(TBlockEditFrm::BlockText(c.shown), c.block) << c.name;
  }
  EXPECT_EQ(TBlockEditFrm::BlockText("x\r\ny"), "x\r\ny\r\n");
}

TEST(BlockEditFrame, TheHeaderIsFoundOnlyOnABlock) {
  EXPECT_EQ(BlockHeaderOf(true, "|-\r\ntext\r\n"), "|-");
  EXPECT_EQ(BlockHeaderOf(true, ">2\r\n"), ">2");
  EXPECT_EQ(BlockHeaderOf(false, "|\r\ntext\r\n"), "");
  EXPECT_EQ(BlockHeaderOf(true, "\"quoted|\""), "");
}

TEST(BlockEditFrame, OkGivesTheRowTheLinesAndCancelLeavesIt) {
  QWidget host;
  host.show();
  QLineEdit row;
  row.setText(QString::fromLatin1("one\r\ntwo\r\n"));
  QPointer<TBlockEditFrm> frame = TBlockEditFrm::Open(&host, &row);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->BlockMemo()->toPlainText(), "one\ntwo");
  frame->BlockMemo()->setPlainText("one\nthree");
  QTest::mouseClick(frame->OkBtn(), Qt::LeftButton);
  EXPECT_EQ(row.text().toStdString(), "one\r\nthree\r\n");
  EXPECT_FALSE(host.isVisible());

  host.show();
  frame = TBlockEditFrm::Open(&host, &row);
  frame->BlockMemo()->setPlainText("changed");
  QTest::mouseClick(frame->CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(row.text().toStdString(), "one\r\nthree\r\n");

  auto* gone = new QLineEdit;
  gone->setText("x\r\n");
  frame = TBlockEditFrm::Open(&host, gone);
  delete gone;
  QTest::mouseClick(frame->OkBtn(), Qt::LeftButton);  // nothing to write to, nothing breaks
}

}  // namespace
}  // namespace zkv::editor
