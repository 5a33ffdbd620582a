// The list editor: its row layout, removing rows and taking them back, what
// survives a rebuild, a fresh start for every opening, and what a save hands
// to AddObject.
#include "app/edit_list_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/array_edit_frame.h"

namespace zkv::app::test {
namespace {

using editor::TAddParam;
using editor::TDoAddParamS;
using Strings = std::vector<std::string>;

// The caption may be empty; the row's label is then made from the name.
TAddParam Param(const std::string& name, const std::string& caption, const std::string& value, bool required,
                bool isArray = false) {
  TAddParam param;
  param.Name = name;
  param.ParamName = caption;
  param.DefaultValue = value;
  param.Required = required;
  param.IsArray = isArray;
  return param;
}

// ip (optional), dns (required array), max-rate (optional, no caption).
TDoAddParamS VlanRequest() {
  TDoAddParamS request;
  request.MenuName = "addvlan";
  request.Caption = "VLAN";
  request.DefaultName = " vlan100 ";
  request.NamePrefix = "vlan";
  request.Hint = "a virtual LAN";
  request.IsObjectRequest = true;
  // Each parameter gives a different row: ip can be removed, dns has an array editor but no remove
  // button, and max-rate(kbps) has no caption. Its label is max-rate, without the bracketed part,
  // while its control names carry the whole name with the dash and brackets spelled out as words.
  request.Params = {Param("ip", "Address", "10.0.0.1", false), Param("dns", "DNS", "1.1.1.1, 8.8.8.8", true, true),
                    Param("max-rate(kbps)", "", "100", false)};
  return request;
}

// Both of the form's ways out are replaced. The popup callback only counts, so no menu waits for a
// user, and the AddObject callback records the object and returns answer: 0 lets the form close, 1
// keeps it open.
class EditListTest : public ::testing::Test {
 protected:
  EditListTest() {
    form.SetPopup([this](QMenu&) { ++popups; });
    form.SetAddObject([this](const TDoAddParamS& object) {
      saved.push_back(object);
      return answer;
    });
  }

  // Rows are released after the handler that rebuilt them returns.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Null when no such control exists, which the tests also use to show that a button or field is
  // absent.
  template <typename T>
  T* Control(const QString& name) {
    return form.findChild<T*>(name);
  }
  void ClickRemove(const char* encodedName) {
    QPushButton* button = Control<QPushButton>(QString("BT_D_") + encodedName);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(button, nullptr) << encodedName;
    QTest::mouseClick(button, Qt::LeftButton);
    // The replaced rows live until their deferred deletion runs. Without this, a lookup by name
    // could still find a control of the old rows.
    Settle();
  }
  // The take-back menu as "caption=item name", after "+".
  Strings Menu() {
    // Presses "+" to fill the menu before reading it, so every call also raises popups by one.
    form.Button1Click();
    Strings items;
    for (QAction* action : form.PopupMenu1()->actions()) {
      items.push_back(action->text().toStdString() + "=" + action->objectName().toStdString());
    }
    return items;
  }
  void PickFromMenu(const char* itemName) {
    form.Button1Click();
    // Actions are named "add" plus the encoded parameter name, so ip is found as addip.
    QAction* action = form.PopupMenu1()->findChild<QAction*>(itemName);
    ASSERT_NE(action, nullptr) << itemName;
    action->trigger();
    Settle();
  }
  // The rows as "name=text".
  Strings Rows() const {
    Strings rows;
    // Follows the order of RowEditors, which is the order of the rows on the form.
    for (QLineEdit* edit : form.RowEditors()) rows.push_back(edit->objectName().toStdString() + "=" + edit->text().toStdString());
    return rows;
  }

  TFeditList form;
  std::vector<TDoAddParamS> saved;
  std::int32_t answer = 0;
  int popups = 0;
};

TEST_F(EditListTest, RowsLaidOutByRequiredAndArrayFlags) {
  form.OpenRequest(VlanRequest());
  form.show();
  struct Row {
    const char* name;
    // Rows are 25 apart: 4, 29, 54.
    int top;
    const char* label;
    bool openButton;
    int removeLeft;  // -1: no "-" button
  };
  const Row rows[] = {{"ip", 4, "Address", false, 380},
                      {"dns", 29, "DNS", true, -1},
                      {"max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_", 54, "max-rate", false, 380}};
  ASSERT_EQ(form.RowEditors().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    QLineEdit* edit = form.RowEditors()[i];
    EXPECT_EQ(edit->objectName(), r.name);
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(180, r.top)) << r.name;
    EXPECT_EQ(edit->width(), 200) << r.name;
    // The tag is the row's index and has to match its place in RowEditors.
    EXPECT_EQ(edit->property("tag").toInt(), static_cast<int>(i)) << r.name;
    QPushButton* open = Control<QPushButton>(QString("BT_O_") + r.name);
    EXPECT_EQ(open != nullptr, r.openButton) << r.name;
    if (open != nullptr) {
      EXPECT_EQ(open->geometry(), QRect(380, r.top, 24, edit->height())) << r.name;
    }
    QPushButton* remove = Control<QPushButton>(QString("BT_D_") + r.name);
    // A missing button is turned into -1 to match the table, so one comparison covers both its
    // absence and its position.
    EXPECT_EQ(remove != nullptr ? remove->x() : -1, r.removeLeft) << r.name;
    const auto labels = edit->parentWidget()->findChildren<QLabel*>();
    // The labels are found by text and position, not by name. Each sits 2 below the top of its
    // row, so the one for dns is at 29 + 2 = 31.
    const bool labelFound = std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
      return l->text() == r.label && l->pos() == QPoint(20, r.top + 2);
    });
    EXPECT_TRUE(labelFound) << r.name;
  }
  EXPECT_EQ(Rows(), (Strings{"ip=10.0.0.1", "dns=1.1.1.1, 8.8.8.8", "max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_=100"}));
  EXPECT_EQ(form.NameEdit()->text(), "vlan100") << "the default name trimmed";
  EXPECT_EQ(form.NameEdit()->geometry().topLeft(), QPoint(180, 4));
  EXPECT_EQ(form.NameEdit()->toolTip(), "a virtual LAN");
  // Nothing has been removed yet, so there is nothing to take back.
  EXPECT_FALSE(Control<QPushButton>("Button1")->isEnabled());
  EXPECT_EQ(form.size(), QSize(441, 290));
}

// Removing and taking back treat typed text differently: a removal keeps what was typed in the
// remaining rows, while a take-back rebuilds the form from the defaults, the name included.
TEST_F(EditListTest, RemovedRowsComeBackLastWithDefaultsAndEditsSurviveARemoval) {
  form.OpenRequest(VlanRequest());
  form.RowEditors()[0]->setText("10.9.9.9");
  form.RowEditors()[2]->setText("555");
  form.NameEdit()->setText("42");
  ClickRemove("ip");
  EXPECT_EQ(Rows(), (Strings{"dns=1.1.1.1, 8.8.8.8", "max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_=555"}))
      << "the other rows keep what was typed";
  EXPECT_EQ(form.NameEdit()->text(), "42");
  // With ip gone, max-rate moves from index 2 to 1 and its tag has to follow.
  EXPECT_EQ(form.RowEditors()[1]->property("tag").toInt(), 1);
  EXPECT_TRUE(Control<QPushButton>("Button1")->isEnabled());
  EXPECT_EQ(Menu(), (Strings{"Address=addip"}));

  PickFromMenu("addip");
  // max-rate shows 100 again although 555 was typed, and ip now stands behind the parameters it
  // used to precede.
  EXPECT_EQ(Rows(), (Strings{"dns=1.1.1.1, 8.8.8.8", "max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_=100", "ip=10.0.0.1"}))
      << "taken back last; nothing kept, so defaults";
  EXPECT_EQ(form.NameEdit()->text(), "vlan100");
  EXPECT_TRUE(form.RemovedParams().empty());
  EXPECT_TRUE(Control<QPushButton>("Button1")->isEnabled()) << "stays enabled with an empty menu";
  EXPECT_EQ(Menu(), Strings{});
  // Two calls of Menu and one of PickFromMenu, each of which presses "+" once.
  EXPECT_EQ(popups, 3) << "each \"+\" pops the menu up";
}

TEST_F(EditListTest, TakingBackOneOfTwoLeavesTheOtherInTheMenu) {
  form.OpenRequest(VlanRequest());
  ClickRemove("max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_");
  ClickRemove("ip");
  // The menu lists parameters in the order of their removal, not in that of the request, where ip
  // comes first.
  EXPECT_EQ(Menu(), (Strings{"max-rate=addmax_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_", "Address=addip"}));
  PickFromMenu("addmax_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_");
  EXPECT_EQ(Rows(), (Strings{"dns=1.1.1.1, 8.8.8.8", "max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_=100"}));
  EXPECT_EQ(Menu(), (Strings{"Address=addip"}));
  ASSERT_EQ(form.RemovedParams().size(), 1u);
  EXPECT_EQ(form.RemovedParams()[0].MenuName, "ip") << "the plain name";
}

TEST_F(EditListTest, EveryOpeningStartsWithoutRemovedParameters) {
  form.OpenRequest(VlanRequest());
  ClickRemove("ip");
  // Opened again without closing, so the opening itself has to clear the removed list and the old
  // rows.
  form.OpenRequest(VlanRequest());
  Settle();
  EXPECT_TRUE(form.RemovedParams().empty());
  EXPECT_FALSE(Control<QPushButton>("Button1")->isEnabled());
  ClickRemove("ip");
  PickFromMenu("addip");
  // An ip left over from the first opening would show up here as a second row.
  EXPECT_EQ(Rows(), (Strings{"dns=1.1.1.1, 8.8.8.8", "max_DEFICE_rate_BRACKETOPEN_kbps_BRACKETCLOSE_=100", "ip=10.0.0.1"}))
      << "ip once, not twice";
}

TEST_F(EditListTest, SaveHandsTheTypedObjectToAddObjectAndStaysOpenWhenRefused) {
  form.OpenRequest(VlanRequest());
  form.show();
  form.NameEdit()->setText("20");
  // The value contains _DOT_, which looks like an encoded character, and a plain dash. Only
  // control names are encoded and decoded, so the text must come through unchanged.
  form.RowEditors()[0]->setText("a_DOT_b x-y");
  answer = 1;
  QTest::mouseClick(Control<QPushButton>("btnSaveList"), Qt::LeftButton);
  ASSERT_EQ(saved.size(), 1u);
  const TDoAddParamS& object = saved[0];
  EXPECT_EQ(object.MenuName, "vlan20") << "prefix + name";
  EXPECT_TRUE(object.IsObjectRequest);
  ASSERT_EQ(object.Params.size(), 3u);
  EXPECT_EQ(object.Params[0].Name, "ip");
  EXPECT_EQ(object.Params[0].DefaultValue, "a_DOT_b x-y") << "the value as typed";
  EXPECT_EQ(object.Params[1].Name, "dns");
  EXPECT_TRUE(object.Params[1].IsArray);
  // The control name is turned back into the plain parameter name, brackets and dash included.
  EXPECT_EQ(object.Params[2].Name, "max-rate(kbps)");
  EXPECT_TRUE(object.Params[2].ParamName.empty());
  EXPECT_TRUE(form.isVisible()) << "refused: the entries stay";
  EXPECT_EQ(form.NameEdit()->text(), "20");

  form.NameEdit()->clear();
  QTest::mouseClick(Control<QPushButton>("btnSaveList"), Qt::LeftButton);
  ASSERT_EQ(saved.size(), 2u);
  // The prefix is added only to a name that is not empty; otherwise the result would be the bare
  // "vlan". AddObject is still called, with an empty name.
  EXPECT_EQ(saved[1].MenuName, "") << "an empty name is not made a key by the prefix alone";

  answer = 0;
  form.NameEdit()->setText("21");
  QTest::mouseClick(Control<QPushButton>("btnSaveList"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  // The rows and the name field are released later than the form is hidden, so the two checks
  // below need this.
  Settle();
  EXPECT_TRUE(form.RowEditors().empty()) << "closing removes the rows";
  EXPECT_EQ(Control<QLineEdit>("NameEdit"), nullptr);
}

TEST_F(EditListTest, ArrayValuesRoundTripThroughTheArrayEditor) {
  form.OpenRequest(VlanRequest());
  form.show();
  QWidget* panel9 = Control<QWidget>("Panel9");
  // This pointer is used again after the array editor was cancelled and confirmed, so neither may
  // rebuild the rows. The removal further down does rebuild them, after which it must not be used.
  QPushButton* open = Control<QPushButton>("BT_O_dns");
  ASSERT_NE(open, nullptr);

  QTest::mouseClick(open, Qt::LeftButton);
  editor::TArrayEditFrm* frame = form.ArrayEditor();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(panel9->isVisible());
  EXPECT_EQ(panel9->geometry(), QRect(231, 40, 210, 210));
  EXPECT_EQ(frame->pos(), QPoint(4, 4));
  // The text is split at the commas and the blank after each comma is dropped.
  EXPECT_EQ(frame->Items(), (Strings{"1.1.1.1", "8.8.8.8"}));
  QTest::mouseClick(frame->Button5(), Qt::LeftButton);  // "X"
  Settle();
  EXPECT_FALSE(panel9->isVisible());
  EXPECT_EQ(form.ArrayEditor(), nullptr);
  // Searches the form's children as well: a null ArrayEditor alone would not show that the frame
  // was deleted.
  EXPECT_TRUE(form.findChildren<editor::TArrayEditFrm*>().isEmpty()) << "released";
  EXPECT_EQ(form.RowEditors()[1]->text(), "1.1.1.1, 8.8.8.8") << "cancel changes nothing";

  QTest::mouseClick(open, Qt::LeftButton);
  frame = form.ArrayEditor();
  ASSERT_NE(frame, nullptr);
  QTest::mouseClick(frame->Button1(), Qt::LeftButton);
  frame->MaskEdit1()->setText("9.9.9.9");
  QTest::mouseClick(frame->Button4(), Qt::LeftButton);
  QTest::mouseClick(frame->Button3(), Qt::LeftButton);  // "OK"
  Settle();
  EXPECT_FALSE(panel9->isVisible());
  // Confirming joins the items with bare commas, so the blank of the original text is gone, unlike
  // after a cancel.
  EXPECT_EQ(form.RowEditors()[1]->text(), "1.1.1.1,8.8.8.8,9.9.9.9");
  // The request is updated on confirming, before any save, so that a rebuild of the rows can start
  // from the new value.
  EXPECT_EQ(form.EditorRequest().Params[1].DefaultValue, "1.1.1.1,8.8.8.8,9.9.9.9");

  // A removal rebuilds the rows: the value stays, an open editor goes with its row.
  QTest::mouseClick(open, Qt::LeftButton);
  ClickRemove("ip");
  EXPECT_EQ(form.ArrayEditor(), nullptr);
  EXPECT_FALSE(panel9->isVisible());
  form.NameEdit()->setText("20");
  QTest::mouseClick(Control<QPushButton>("btnSaveList"), Qt::LeftButton);
  ASSERT_EQ(saved.size(), 1u);
  // The removed ip is left out of the saved object, which moves dns to index 0.
  ASSERT_EQ(saved[0].Params.size(), 2u);
  EXPECT_EQ(saved[0].Params[0].Name, "dns");
  EXPECT_EQ(saved[0].Params[0].DefaultValue, "1.1.1.1,8.8.8.8,9.9.9.9");
}

}  // namespace
}  // namespace zkv::app::test
