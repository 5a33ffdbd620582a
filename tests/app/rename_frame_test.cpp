// The rename frame: the box holds only the variable part of a prefixed name,
// its buttons report to the owner, the error look, and its captions.
#include "app/rename_frame.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/ini_file.h"
#include "app/language.h"

namespace zkv::app::test {
namespace {

// NewName joins the prefix given to SetName with whatever the box holds: for prefix vlan and name
// vlan12 the box shows 12, and typing 20 there makes the new name vlan20.
TEST(RenameFrame, TheBoxHoldsTheNameWithoutItsPrefix) {
  struct Case {
    const char* prefix;
    const char* name;
    const char* shown;
  };
  // The Cyrillic prefix has four letters but eight UTF-8 bytes, so a cut counted in bytes would
  // not leave 7.
  const Case cases[] = {{"", "uplink", "uplink"}, {"vlan", "vlan12", "12"}, {"порт", "порт7", "7"}};
  for (const Case& c : cases) {
    TRenameFrame frame;
    frame.SetName(QString::fromUtf8(c.prefix), QString::fromUtf8(c.name));
    EXPECT_EQ(frame.NameEdit()->text(), QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(frame.NewName(), QString::fromUtf8(c.name)) << c.name;
    frame.NameEdit()->setText("20");
    EXPECT_EQ(frame.NewName(), QString::fromUtf8(c.prefix) + "20") << c.name;
  }
}

TEST(RenameFrame, ButtonsAndEnterReportToTheOwner) {
  TRenameFrame frame;
  frame.show();
  // The spies are not cleared between steps, so each count below is a running total.
  QSignalSpy ok(&frame, &TRenameFrame::OkClicked);
  QSignalSpy cancel(&frame, &TRenameFrame::CancelClicked);
  QTest::mouseClick(frame.OkBtn(), Qt::LeftButton);
  EXPECT_EQ(ok.count(), 1);
  QTest::keyClick(frame.NameEdit(), Qt::Key_Return);
  EXPECT_EQ(ok.count(), 2);
  QTest::mouseClick(frame.CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(cancel.count(), 1);
  QTest::keyClick(frame.NameEdit(), Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 2) << "Escape cancels";
  // Still 2: neither Cancel nor Escape may also report OK.
  EXPECT_EQ(ok.count(), 2);
  EXPECT_EQ(frame.size(), QSize(320, 66)) << "the title above the box";
  EXPECT_EQ(frame.OkBtn()->size(), QSize(75, 22));
}

TEST(RenameFrame, ErrorLookIsDarkRedWithWhiteText) {
  TRenameFrame frame;
  // Taken before the error look goes on, because leaving it must bring back this very background,
  // not just some light colour.
  const QColor normalBase = frame.NameEdit()->palette().color(QPalette::Base);
  frame.SetErrorLook(true);
  EXPECT_EQ(frame.NameEdit()->palette().color(QPalette::Base), QColor(0x80, 0, 0));
  EXPECT_EQ(frame.NameEdit()->palette().color(QPalette::Text), QColor(Qt::white));
  frame.SetErrorLook(false);
  EXPECT_EQ(frame.NameEdit()->palette().color(QPalette::Base), normalBase);
  EXPECT_EQ(frame.NameEdit()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST(RenameFrame, CaptionsFromTheLanguageFile) {
  TRenameFrame frame;
  // An empty language file names no captions, so the built-in Russian ones must stand; the second
  // call then replaces them on the same frame.
  ApplyDialogLanguage(&frame, TIniFile(), "RenameFrame");
  EXPECT_EQ(frame.OkBtn()->text(), QString::fromUtf8("Сохранить"));
  EXPECT_EQ(frame.CancelBtn()->text(), QString::fromUtf8("Отмена"));
  ApplyDialogLanguage(&frame, TIniFile::FromFile(std::string(ZKV_SOURCE_DIR) + "/lang/English.lng"), "RenameFrame");
  EXPECT_EQ(frame.OkBtn()->text(), "Save");
  EXPECT_EQ(frame.CancelBtn()->text(), "Cancel");
}

}  // namespace
}  // namespace zkv::app::test
