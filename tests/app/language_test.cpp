// Captions and status texts from a language file, on a small window that
// carries the real object names, and the shipped English file.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "app/language.h"
#include "app/window_texts.h"

namespace zkv::app {
namespace {

// Creates a widget under the parent and gives it the object name, the only link between these
// widgets and the language code. The parent has to be a QWidget: for any other QObject the cast
// gives null, and the new widget would have no parent to delete it.
template <typename T>
T* Named(QObject* parent, const char* name) {
  auto* object = new T(qobject_cast<QWidget*>(parent));
  object->setObjectName(name);
  return object;
}

// The action starts as "?", a text no test expects, so a caption that was not set shows up as a
// plain mismatch. The same holds for the menus made in SetUp.
QAction* NamedAction(QMenu* menu, const char* name) {
  QAction* action = menu->addAction(QStringLiteral("?"));
  action->setObjectName(name);
  return action;
}

// UTF-8 std::string, so that captions compare with the Cyrillic literals below and failures print
// readable text.
std::string Text(const QString& text) { return text.toStdString(); }

// A part of the main window: some of each kind of target, and not all of
// them, as the hidden controls may be missing.
class LanguageTest : public ::testing::Test {
 protected:
  // The widgets and menus belong to window_ through Qt's parent tree; the raw pointers kept here
  // are valid only as long as it lives.
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    fndlbl_ = Named<QLabel>(window_.get(), "fndlbl");
    rfrshbtn_ = Named<QPushButton>(window_.get(), "rfrshbtn");
    savebtn_ = Named<QPushButton>(window_.get(), "savebtn");
    authgroupbox_ = Named<QGroupBox>(window_.get(), "authgroupbox");
    statusPanel_ = Named<QLabel>(window_.get(), "StatusBar1Panel0");
    list_ = Named<QTreeWidget>(window_.get(), "ListView1");
    // The four empty headings have to be filled by the language code. "HW" and "FW" are there from
    // the start, so finding them later shows only that they were not lost or changed.
    list_->setHeaderLabels({"", "", "", "", "HW", "FW"});

    auto* bar = new QMenuBar(window_.get());
    configMenu_ = bar->addMenu(QStringLiteral("?"));
    configMenu_->setObjectName("ConfigMnItm");
    loadMenu_ = configMenu_->addMenu(QStringLiteral("?"));
    loadMenu_->setObjectName("ConfigLoadFilesMnItm");
    loadFolder_ = NamedAction(loadMenu_, "LoadFilesMnItm");
    loadProject_ = NamedAction(loadMenu_, "LoadFileMnItm");
    close_ = NamedAction(configMenu_, "ConfigCloseMnItm");
    networkMenu_ = bar->addMenu(QStringLiteral("?"));
    networkMenu_->setObjectName("NtWrkMnItm");
    // The menu around this action gets no object name, so the action itself is the target.
    about_ = NamedAction(bar->addMenu(QStringLiteral("?")), "AboutMnItm");
  }

  // Parses the text in memory, without a file. The window and texts_ keep their state between
  // calls, so a second call in a test acts on what the first one left.
  void Apply(const std::string& text) { ApplyLanguage(window_.get(), TIniFile::FromText(text), texts_); }

  std::unique_ptr<QWidget> window_;
  QLabel* fndlbl_ = nullptr;
  QPushButton* rfrshbtn_ = nullptr;
  QPushButton* savebtn_ = nullptr;
  QGroupBox* authgroupbox_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QMenu* configMenu_ = nullptr;
  QMenu* loadMenu_ = nullptr;
  QAction* loadFolder_ = nullptr;
  QAction* loadProject_ = nullptr;
  QAction* close_ = nullptr;
  QMenu* networkMenu_ = nullptr;
  QAction* about_ = nullptr;
  protocol::TExchangeTexts texts_;
};

TEST_F(LanguageTest, NoFileGivesRussianDefaultsWithTheirTrailingSpaces) {
  // An empty text holds no keys, so what appears below are the defaults. Spaces count: "Сеть " and
  // "О программе " must keep their last one.
  Apply("");
  EXPECT_EQ(Text(fndlbl_->text()), "Обнаруженные устройства:");
  EXPECT_EQ(Text(rfrshbtn_->text()), "Обнаружить");
  EXPECT_EQ(Text(savebtn_->text()), "Сохранить и применить");
  EXPECT_EQ(Text(authgroupbox_->title()), "Авторизация:");
  EXPECT_EQ(Text(statusPanel_->text()), "Подсказка:");
  const char* columns[] = {"Устройство", "MAC-Адрес", "IP-Адрес", "Имя", "HW", "FW"};
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(Text(list_->headerItem()->text(column)), columns[column]) << "column " << column;
  EXPECT_EQ(Text(configMenu_->title()), "Конфигурация");
  EXPECT_EQ(Text(loadMenu_->title()), "Открыть конфигурацию");
  EXPECT_EQ(Text(loadFolder_->text()), "Открыть файлы из папки");
  EXPECT_EQ(Text(loadProject_->text()), "Открыть файл конфигурации");
  EXPECT_EQ(Text(close_->text()), "Закрыть конфигурацию ");
  EXPECT_EQ(Text(networkMenu_->title()), "Сеть ");
  EXPECT_EQ(Text(about_->text()), "О программе ");
  EXPECT_EQ(texts_.StatusWaitReboot, "Ожидание перезагрузки устройства");
  EXPECT_EQ(texts_.StatusWaitServiceRestart, "Ожидание перезапуска сервиса");
  EXPECT_EQ(texts_.StatusErrOccured, "Произошла ошибка во время применения параметров");
}

TEST_F(LanguageTest, FileChangesOnlyTheCaptionsItNames) {
  // The lines end in CRLF and the carriage return must not reach a caption. The spaces around a
  // value stay: "authgroupbox= Login " gives " Login ". The last key is the name of a status text
  // placed in the wrong section on purpose.
  Apply(
      "[Controls]\r\n"
      "rfrshbtn=Discover\r\n"
      "authgroupbox= Login \r\n"
      "devclmn=Device\r\n"
      "statuscapt=Hint:\r\n"
      "NtWrkMnItmStr=Network\r\n"
      "AboutMnItmStr=About...\r\n"
      "StatusWaitReboot=not a caption\r\n");
  EXPECT_EQ(Text(rfrshbtn_->text()), "Discover");
  EXPECT_EQ(Text(authgroupbox_->title()), " Login ");
  EXPECT_EQ(Text(list_->headerItem()->text(0)), "Device");
  EXPECT_EQ(Text(statusPanel_->text()), "Hint:");
  EXPECT_EQ(Text(networkMenu_->title()), "Network");
  EXPECT_EQ(Text(about_->text()), "About...");

  EXPECT_EQ(Text(fndlbl_->text()), "Обнаруженные устройства:");
  EXPECT_EQ(Text(list_->headerItem()->text(1)), "MAC-Адрес");
  EXPECT_EQ(Text(list_->headerItem()->text(4)), "HW");
  EXPECT_EQ(Text(close_->text()), "Закрыть конфигурацию ");
  EXPECT_EQ(Text(loadFolder_->text()), "Открыть файлы из папки");
  // Status texts come from section "Messages" only.
  EXPECT_EQ(texts_.StatusWaitReboot, "Ожидание перезагрузки устройства");
}

TEST_F(LanguageTest, OneLoadKeyNamesAllThreeLoadItemsUnlessEachIsNamed) {
  // With the shared key alone, the submenu and both of its actions read "Open".
  Apply("[Controls]\nConfigLoadFilesMnItmStr=Open\n");
  EXPECT_EQ(Text(loadMenu_->title()), "Open");
  EXPECT_EQ(Text(loadFolder_->text()), "Open");
  EXPECT_EQ(Text(loadProject_->text()), "Open");

  // An item's own key wins over the shared one: LoadFilesMnItm has LoadFilesMnItmStr and shows
  // "Open folder...", while LoadFileMnItm has no key of its own here and falls back to "Open".
  Apply("[Controls]\nConfigLoadFilesMnItmStr=Open\nLoadFilesMnItmStr=Open folder...\n");
  EXPECT_EQ(Text(loadMenu_->title()), "Open");
  EXPECT_EQ(Text(loadFolder_->text()), "Open folder...");
  EXPECT_EQ(Text(loadProject_->text()), "Open");
}

TEST_F(LanguageTest, MessagesSectionChangesStatusTextsAndNoCaption) {
  // Brings the captions from empty or "?" to their defaults first. Without this the next call
  // would change them all, and the comparison with the earlier state would fail.
  Apply("");
  const auto captions = [this] {
    // Twelve single captions and then six column headings, 18 texts in a fixed order, so that two
    // snapshots can be compared as whole vectors.
    std::vector<QString> all = {fndlbl_->text(), rfrshbtn_->text(), savebtn_->text(), authgroupbox_->title(),
                                statusPanel_->text(), configMenu_->title(), loadMenu_->title(), loadFolder_->text(),
                                loadProject_->text(), close_->text(), networkMenu_->title(), about_->text()};
    for (int column = 0; column < list_->columnCount(); ++column) all.push_back(list_->headerItem()->text(column));
    return all;
  };
  const auto before = captions();

  // The space before the line end is part of the value, as it is for captions.
  Apply("[Messages]\nStatusWaitReboot=Rebooting, please wait \n");
  EXPECT_EQ(texts_.StatusWaitReboot, "Rebooting, please wait ");
  EXPECT_EQ(texts_.StatusWaitApply, "Ожидание проверки и применения конфигурации");
  EXPECT_EQ(captions(), before);
}

TEST_F(LanguageTest, AnotherLanguageStartsFromTheDefaults) {
  Apply("[Controls]\nrfrshbtn=Discover\n[Messages]\nStatusNeedAuth=Log in\nStatusErrOccured=Failed\n");
  // Stops here if the first file had no effect, as the return to the defaults checked below would
  // then prove nothing.
  ASSERT_EQ(texts_.StatusNeedAuth, "Log in");
  // This file names one status text. The button and the two other messages set before must go back
  // to Russian, not keep the English of the earlier file.
  Apply("[Messages]\nStatusWaitParams=Receiving\n");
  EXPECT_EQ(Text(rfrshbtn_->text()), "Обнаружить");
  EXPECT_EQ(texts_.StatusNeedAuth, "Введите логин и пароль");
  EXPECT_EQ(texts_.StatusErrOccured, "Произошла ошибка во время применения параметров");
  EXPECT_EQ(texts_.StatusWaitParams, "Receiving");
}

TEST(DialogLanguageTest, ReadsOnlyTheDialogsOwnKeys) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  // Returns a plain QWidget pointer, so the callers cast it back. The static_cast is right only
  // because each call creates exactly the type it casts to.
  const auto add = [&](QWidget* widget, const char* name) {
    widget->setObjectName(name);
    layout->addWidget(widget);
    return widget;
  };
  auto* ok = static_cast<QPushButton*>(add(new QPushButton, "OKbtn"));
  auto* cancel = static_cast<QPushButton*>(add(new QPushButton, "CancelBtn"));
  auto* group = static_cast<QGroupBox*>(add(new QGroupBox, "RadioGroup1"));
  auto* asProject = static_cast<QRadioButton*>(add(new QRadioButton, "rbAsProj"));
  // Starts with a text of its own, to show that a widget whose key belongs to another dialog keeps
  // what it had and gets no default either.
  auto* saveList = static_cast<QPushButton*>(add(new QPushButton("untouched"), "btnSaveList"));
  const TIniFile file = TIniFile::FromText(
      "[Controls]\n"
      "SaveConfForm=Save configuration\n"
      "SaveConfForm.OKbtn=Save\n"
      "SaveConfForm.rbAsProj=Project file \n"
      "RenameFrame.CancelBtn=Dismiss\n"
      "FeditList.btnSaveList=Keep\n");

  // "SaveConf" is only the beginning of the real form name. Names must match as a whole, so
  // neither the file's texts nor the defaults may appear.
  ApplyDialogLanguage(&dialog, file, "SaveConf");
  EXPECT_EQ(Text(ok->text()), "");
  EXPECT_EQ(Text(dialog.windowTitle()), "");

  ApplyDialogLanguage(&dialog, file, "SaveConfForm");
  EXPECT_EQ(Text(dialog.windowTitle()), "Save configuration");
  EXPECT_EQ(Text(ok->text()), "Save");
  EXPECT_EQ(Text(asProject->text()), "Project file ");
  // The rename frame's cancel button has the same name but another key.
  EXPECT_EQ(Text(cancel->text()), "Отмена");
  EXPECT_EQ(Text(group->title()), "Параметры сохранения");
  EXPECT_EQ(Text(saveList->text()), "untouched");

  // With no keys the title goes from "Save configuration" back to the default, whose trailing
  // space is kept.
  ApplyDialogLanguage(&dialog, TIniFile(), "SaveConfForm");
  EXPECT_EQ(Text(dialog.windowTitle()), "Сохранение ");
}

TEST(EnglishLanguageFileTest, TranslatesEveryKey) {
  // Reads the file from the source tree, so the test needs that tree at the path the build put
  // into ZKV_SOURCE_DIR.
  const TIniFile file = TIniFile::FromFile(std::filesystem::path(ZKV_SOURCE_DIR) / "lang" / "English.lng");
  const auto expectTranslated = [&file](std::string_view section, std::string_view key) {
    // Both checks are needed: ReadString gives "" for a missing key as well as for an empty value,
    // and HasKey tells the two apart.
    EXPECT_TRUE(file.HasKey(section, key)) << section << " " << key;
    EXPECT_NE(file.ReadString(section, key, ""), "") << section << " " << key;
  };
  // The braced list works only while the four functions return the same type.
  for (const auto& table : {MainControlCaptions(), MainMenuCaptions(), MainHints(), DialogCaptions()}) {
    for (const TCaptionRow& row : table) {
      expectTranslated(kControlsSection, row.key);
      // An empty preferredKey means that the row has just the one key.
      if (!row.preferredKey.empty()) expectTranslated(kControlsSection, row.preferredKey);
    }
  }
  for (const TMessageRow& row : MessageTexts()) expectTranslated(kMessagesSection, row.key);
  for (const TWindowTextRow& row : WindowTextRows()) expectTranslated(kMessagesSection, row.key);
}

}  // namespace
}  // namespace zkv::app
