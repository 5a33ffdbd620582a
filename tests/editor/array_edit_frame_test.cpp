// The array editor frame: its buttons and the items it reads and writes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "editor/array_edit_frame.h"

namespace zkv::editor {
namespace {

// Gives the texts in row order, so a comparison checks the order of the items as well.
QStringList ListItems(const TArrayEditFrm& frame) {
  QStringList items;
  for (int i = 0; i < frame.ListBox1()->count(); ++i) items << frame.ListBox1()->item(i)->text();
  return items;
}

TEST(ArrayEditFrame, ReadsEditsAndWritesBackTheQuotedItem) {
  TArrayEditFrm frame;
  frame.show();
  // Reading drops the blanks after the commas and the quotes around an item. Writing puts no
  // blanks between items and quotes those that need it: "b c" for its blank, "e,f" for its comma.
  frame.SetDelimitedText("a, \"b c\", d");
  EXPECT_EQ(ListItems(frame), (QStringList{"a", "b c", "d"}));
  EXPECT_EQ(frame.DelimitedText(), "a,\"b c\",d");

  // isVisible needs the parents shown too, which is why the frame is shown first; otherwise this
  // check would pass for the wrong reason.
  EXPECT_FALSE(frame.Panel2()->isVisible());
  QTest::mouseClick(frame.Button1(), Qt::LeftButton);
  EXPECT_TRUE(frame.Panel2()->isVisible());
  frame.MaskEdit1()->setText("e,f");
  // The typed text becomes one item although it holds a comma; it is not split. The panel closes
  // and the text stays in the edit.
  QTest::mouseClick(frame.Button4(), Qt::LeftButton);
  EXPECT_FALSE(frame.Panel2()->isVisible());
  EXPECT_EQ(frame.MaskEdit1()->text(), "e,f");
  EXPECT_EQ(frame.DelimitedText(), "a,\"b c\",d,\"e,f\"");
}

TEST(ArrayEditFrame, MinusRemovesOnlyASelectedItem) {
  TArrayEditFrm frame;
  frame.show();
  frame.SetDelimitedText("a,b,c");
  frame.ListBox1()->setCurrentRow(1, QItemSelectionModel::NoUpdate);  // current, not selected
  QTest::mouseClick(frame.Button2(), Qt::LeftButton);
  EXPECT_EQ(ListItems(frame), (QStringList{"a", "b", "c"}));

  // Without a flag setCurrentRow also selects the row, so the same click now removes "b".
  frame.ListBox1()->setCurrentRow(1);
  QTest::mouseClick(frame.Button2(), Qt::LeftButton);
  EXPECT_EQ(ListItems(frame), (QStringList{"a", "c"}));

  frame.ListBox1()->clear();
  QTest::mouseClick(frame.Button2(), Qt::LeftButton);
  EXPECT_EQ(frame.ListBox1()->count(), 0);
}

TEST(ArrayEditFrame, OkAndCancelGoToTheOwnerAndTheFrameStays) {
  auto* frame = new TArrayEditFrm;
  // Turns null if the frame is deleted. The frame is on the heap so that a deletion of itself
  // would be possible and would be noticed here.
  QPointer<TArrayEditFrm> alive(frame);
  QSignalSpy ok(frame, &TArrayEditFrm::OkClicked);
  QSignalSpy cancel(frame, &TArrayEditFrm::CancelClicked);
  frame->show();
  QTest::mouseClick(frame->Button3(), Qt::LeftButton);
  QTest::mouseClick(frame->Button5(), Qt::LeftButton);
  QTest::mouseClick(frame->Button5(), Qt::LeftButton);
  // No event loop runs in this test, so a deleteLater called by the clicks would stay pending.
  // Sending the deferred deletes by hand lets it take effect before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ok.count(), 1);
  EXPECT_EQ(cancel.count(), 2);
  EXPECT_FALSE(alive.isNull());
  EXPECT_EQ(frame->Button3()->text(), "OK");
  EXPECT_EQ(frame->Button5()->text(), "X");
  delete frame;
}

TEST(ArrayEditFrame, EnterAddsTheTypedItemAndEscapeCancels) {
  TArrayEditFrm frame;
  frame.show();
  frame.SetDelimitedText("a");
  QSignalSpy ok(&frame, &TArrayEditFrm::OkClicked);
  QSignalSpy cancel(&frame, &TArrayEditFrm::CancelClicked);
  QTest::mouseClick(frame.Button1(), Qt::LeftButton);
  frame.MaskEdit1()->setText("b");
  QTest::keyClick(frame.MaskEdit1(), Qt::Key_Return);
  EXPECT_EQ(ListItems(frame), (QStringList{"a", "b"}));
  EXPECT_FALSE(frame.Panel2()->isVisible());
  EXPECT_EQ(ok.count(), 0) << "Enter adds the item, it does not close the frame";

  // The key goes to the list, not to the frame, so Escape has to cancel from a child that has the
  // focus as well.
  QTest::keyClick(frame.ListBox1(), Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 1);
  EXPECT_EQ(ok.count(), 0);
}

}  // namespace
}  // namespace zkv::editor
