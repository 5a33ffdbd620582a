// The device list as others read it: sorted by a header click, copied as
// tab-separated lines, exported as CSV; a device's texts stay data.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/device_list_export.h"
#include "app/main_window.h"
#include "../common/temp_folder.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// A cell that begins with =, +, - or @, even behind a tab, gets an apostrophe inside its quotes,
// so a spreadsheet reads it as text. Thus +1 is written as "'+1", while a=b stays as it is because
// its sign is not at the front.
TEST(DeviceListExport, CsvQuotesEveryFieldAndDefusesFormulas) {
  struct Case {
    const char* name;
    QString field;
    // Expected cell with its outer quotes but without a line end; the check adds the header line
    // and the CR LF around it.
    QString written;
  };
  const Case cases[] = {
      {"plain", "ZKV-1", "\"ZKV-1\""},
      {"comma", "a,b", "\"a,b\""},
      {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line break kept inside the quotes", "a\r\nb", "\"a\r\nb\""},
      {"formula =", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"formula +", "+1", "\"'+1\""},
      {"formula -", "-2+3", "\"'-2+3\""},
      {"formula @", "@SUM(A1)", "\"'@SUM(A1)\""},
      {"formula after a tab", "\t=1", "\"'\t=1\""},
      {"a sign inside is data", "a=b", "\"a=b\""},
      {"empty", "", "\"\""},
  };
  for (const Case& c : cases) {
    // A table of one column and one row isolates the cell. The header goes through the same
    // quoting, and the last line ends in CR LF too.
    EXPECT_EQ(DeviceRowsAsCsv({"Device"}, {{c.field}}), QStringLiteral("\"Device\"\r\n") + c.written + "\r\n")
        << c.name;
  }
  EXPECT_EQ(DeviceRowsAsCsv({"A", "B"}, {{"1", "2"}, {"3", "4"}}),
            QStringLiteral("\"A\",\"B\"\r\n\"1\",\"2\"\r\n\"3\",\"4\"\r\n"));
}

TEST(DeviceListExport, TabTextKeepsOneLinePerRow) {
  // The last row ends in a line feed like the others, so pasted blocks can follow each other
  // without joining two rows.
  EXPECT_EQ(DeviceRowsAsTabText({{"ZKV-1", "00:11"}, {"ZKV-2", "00:22"}}),
            QStringLiteral("ZKV-1\t00:11\nZKV-2\t00:22\n"));
  // A device cannot add a column or a row, nor start a formula.
  EXPECT_EQ(DeviceRowsAsTabText({{"a\tb\nc\rd", "=1"}}), QStringLiteral("a b c d\t'=1\n"));
  // No rows give an empty text, not a lone line end.
  EXPECT_EQ(DeviceRowsAsTabText({}), QString());
}

// Shows a window with three devices. The window is given the address of prompts, so prompts has to
// outlive it.
class DeviceListWindowTest : public ::testing::Test {
 protected:
  DeviceListWindowTest() {
    fs::create_directories(root / "app");
    TWindowSettings settings;
    settings.appDir = root / "app";
    settings.port = 0;
    settings.prompts = &prompts;
    window = std::make_unique<Tfmain>(settings);
    window->show();
    // Looked up by object name, which gives null when no such child exists; the tests use list
    // without checking it.
    list = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // Added as B, C, A with addresses ending in 2, 3, 1, so the order of arrival differs from the
    // sorted order in both columns. The host of C starts with = and that of A holds a comma and
    // quotes, which the copy and export test expects back escaped.
    const protocol::TDeviceRow rows[] = {
        {"ZKV-B", "00:00:00:00:00:02", "10.0.0.2", "beta", "2", "1.1", false},
        {"ZKV-C", "00:00:00:00:00:03", "10.0.0.3", "=cmd|' /c calc'!A1", "1", "1.0", false},
        {"ZKV-A", "00:00:00:00:00:01", "10.0.0.1", "alpha, \"main\"", "3", "1.2", false},
    };
    for (const auto& row : rows) window->AddDevice(row);
  }
  ~DeviceListWindowTest() override {
    window.reset();
  }
  // Texts of one column from top to bottom as the tree holds them now, so a sort shows up as a
  // changed order.
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts.append(list->topLevelItem(i)->text(column));
    return texts;
  }
  void ClickHeader(int column) {
    QHeaderView* header = list->header();
    // sectionViewportPosition counts from the header's viewport, so the click is sent to the
    // viewport too. The middle of the section keeps clear of its edges, where a press would start
    // a resize instead of a sort.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  zkv::test::TTempFolder folder;
  // Initialised from folder, so folder has to stay declared above it.
  const fs::path root = folder.Path();
  test::TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
  QTreeWidget* list = nullptr;
};

TEST_F(DeviceListWindowTest, AWiderWindowGivesItsRoomToTheHostColumn) {
  auto widths = [this] {
    std::vector<int> all;
    for (int column = 0; column < list->columnCount(); ++column) all.push_back(list->columnWidth(column));
    return all;
  };
  auto total = [](const std::vector<int>& all) { return std::accumulate(all.begin(), all.end(), 0); };
  auto resizeTo = [this](int width) {
    window->resize(width, window->height());
    // Lets pending layout work finish, so that the widths read next belong to the new size.
    QApplication::processEvents();
  };
  resizeTo(770);
  const std::vector<int> atDefault = widths();
  // The MAC addresses need more than their default width: the host names
  // gave it up. (Without devices, see the window's start.)
  EXPECT_GT(atDefault[1], 100);
  EXPECT_EQ(atDefault[0], 130);
  EXPECT_LT(atDefault[3], 130);
  // Room left right of the last column; 0 means that the columns fill the viewport exactly.
  const int spare = list->viewport()->width() - total(atDefault);
  EXPECT_EQ(spare, 0);

  resizeTo(1200);
  const std::vector<int> wide = widths();
  EXPECT_EQ(list->viewport()->width() - total(wide), 16) << "the columns fill the list but for a scrollbar's width";
  // The window grows by 430. With spare at 0, 16 of that stays free at the right edge and the host
  // column takes the other 414.
  EXPECT_EQ(wide[3] - atDefault[3], 1200 - 770 - (16 - spare)) << "the extra width goes to the host names";
  for (int column : {0, 1, 2, 4, 5}) EXPECT_EQ(wide[column], atDefault[column]) << column;

  resizeTo(770);
  // Going wide and back must leave no drift: the widths depend on the window's size, not on the
  // sizes before it.
  EXPECT_EQ(widths(), atDefault);

  // A long firmware version shows whole; the host names give the room back,
  // down to a width that still shows a few letters.
  window->AddDevice({"ZKV-D", "00:00:00:00:00:04", "10.0.0.4", "delta", "4", std::string(40, '9'), false});
  // Read right after AddDevice with no events run in between, so the columns must be refitted
  // within that call.
  const std::vector<int> fitted = widths();
  EXPECT_GT(fitted[5], atDefault[5] + 100);
  // The host column pays for what the firmware column gains, but not below 70. From 120, a gain of
  // 30 would leave 90, while a gain of 200 would stop at 70.
  EXPECT_EQ(fitted[3], std::max(70, atDefault[3] + spare - (fitted[5] - atDefault[5])));
  resizeTo(1200);
  EXPECT_EQ(list->viewport()->width() - total(widths()), 16);
  EXPECT_EQ(widths()[5], fitted[5]);
}

// The first click on a column sorts upwards, the second downwards, and a click on another column
// starts upwards again.
TEST_F(DeviceListWindowTest, AHeaderClickSortsAndEachRowStillNamesItsDevice) {
  EXPECT_EQ(Column(0), (QStringList{"ZKV-B", "ZKV-C", "ZKV-A"})) << "in the order they answered";
  ClickHeader(0);
  EXPECT_EQ(Column(0), (QStringList{"ZKV-A", "ZKV-B", "ZKV-C"}));
  ClickHeader(0);
  EXPECT_EQ(Column(0), (QStringList{"ZKV-C", "ZKV-B", "ZKV-A"}));
  ClickHeader(2);
  EXPECT_EQ(Column(2), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
  // A device answering later takes its place in the chosen order.
  window->AddDevice({"ZKV-0", "00:00:00:00:00:00", "10.0.0.0", "zero", "1", "1.0", false});
  EXPECT_EQ(Column(2).front(), QStringLiteral("10.0.0.0"));
  // A download asks for the device the row shows, not the one at its old place.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    // The key kept in the first column's user data is compared with the texts of the same item,
    // for example ZKV-A_mac-00:00:00:00:00:01. It has to move with the row when the list is
    // sorted.
    EXPECT_EQ(item->data(0, Qt::UserRole).toString(), item->text(0) + QStringLiteral("_mac-") + item->text(1));
  }
}

TEST_F(DeviceListWindowTest, CtrlCCopiesTheSelectedRowsAndTheExportWritesThemAll) {
  // Without a header click the first two rows are B and C. A stays unselected, so it is missing
  // from the clipboard but present in the export.
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(1)->setSelected(true);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("ZKV-B\t00:00:00:00:00:02\t10.0.0.2\tbeta\t2\t1.1\n"
                           "ZKV-C\t00:00:00:00:00:03\t10.0.0.3\t'=cmd|' /c calc'!A1\t1\t1.0\n"));

  const fs::path csv = root / "devices.csv";
  // One answer for one chooser. Once it is used up the chooser counts as cancelled, which the last
  // trigger of this test relies on.
  prompts.saveFiles = {QString::fromStdString(csv.string())};
  auto* exportItem = window->findChild<QAction*>(QStringLiteral("ExportListMnItm"));
  ASSERT_NE(exportItem, nullptr);
  exportItem->trigger();
  EXPECT_TRUE(prompts.lastFilters.contains(QStringLiteral("*.csv")));
  // Binary mode keeps the CR LF pairs as they are on disk; text mode would turn them into LF on
  // Windows.
  std::ifstream in(csv, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written,
            "\"Устройство\",\"MAC-Адрес\",\"IP-Адрес\",\"Имя\",\"HW\",\"FW\"\r\n"
            "\"ZKV-B\",\"00:00:00:00:00:02\",\"10.0.0.2\",\"beta\",\"2\",\"1.1\"\r\n"
            "\"ZKV-C\",\"00:00:00:00:00:03\",\"10.0.0.3\",\"'=cmd|' /c calc'!A1\",\"1\",\"1.0\"\r\n"
            "\"ZKV-A\",\"00:00:00:00:00:01\",\"10.0.0.1\",\"alpha, \"\"main\"\"\",\"3\",\"1.2\"\r\n");
  EXPECT_TRUE(prompts.messages.isEmpty());

  // A folder that is not there: said, and nothing written.
  const fs::path nowhere = root / "missing" / "devices.csv";
  prompts.saveFiles = {QString::fromStdString(nowhere.string())};
  exportItem->trigger();
  // Stops the test here if nothing was reported, since the next line reads the first message.
  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_TRUE(prompts.messages[0].contains(QString::fromStdString(nowhere.string())));
  EXPECT_FALSE(fs::exists(nowhere));
  // A cancelled chooser writes nothing and says nothing.
  exportItem->trigger();
  EXPECT_EQ(prompts.messages.size(), 1);
}

}  // namespace
}  // namespace zkv::app
